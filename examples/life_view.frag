#version 110
// Shows the Game of Life of the pass "life" (life.frag): living cells bright, their traces fading in blue.
uniform sampler2D life;
varying vec2 uv;

void main() {
    vec4 cells = texture2D(life, uv);
    vec3 trace = vec3(0.05, 0.2, 0.45) * cells.g;
    gl_FragColor = vec4(mix(vec3(0.02, 0.02, 0.06) + trace, vec3(1.0, 0.85, 0.4), cells.r), 1.0);
}
