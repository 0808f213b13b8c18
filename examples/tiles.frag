#version 120
// Glazed tiles: a checkerboard whose cells darken towards their edges, in two colours of the caller's choice.
uniform vec3 colourA;
uniform vec3 colourB;
uniform float tiles;
varying vec2 uv;

void main() {
    vec2 cell = uv * tiles;
    vec2 inCell = fract(cell);
    float checker = mod(floor(cell.x) + floor(cell.y), 2.0);
    vec2 edge = min(inCell, 1.0 - inCell);
    float glaze = smoothstep(0.0, 0.12, min(edge.x, edge.y));
    vec3 colour = mix(colourA, colourB, checker) * (0.35 + 0.65 * glaze);
    gl_FragColor = vec4(colour, 1.0);
}
