#version 110
// Conway's Game of Life, one generation a frame: a pass that reads its own last frame.
//   shadercheck fullscreen.vert life_view.frag --pass life=life.frag --window
// On the first frame (and after R in the window) it seeds itself: about one cell in four alive.
uniform sampler2D life;
uniform vec2 resolution;
uniform int frame;

float alive(vec2 cell) {
    return texture2D(life, (cell + 0.5) / resolution).r > 0.5 ? 1.0 : 0.0;
}

void main() {
    vec2 cell = floor(gl_FragCoord.xy);
    if (frame == 0) {
        float seed = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
        gl_FragColor = vec4(seed > 0.75 ? 1.0 : 0.0, 0.0, 0.0, 1.0);
        return;
    }
    float neighbours = 0.0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx != 0 || dy != 0) neighbours += alive(cell + vec2(float(dx), float(dy)));
    float was = alive(cell);
    float is = (neighbours == 3.0 || (was == 1.0 && neighbours == 2.0)) ? 1.0 : 0.0;
    // Green keeps a fading trace of where life has been.
    float trace = max(is, texture2D(life, (cell + 0.5) / resolution).g * 0.97);
    gl_FragColor = vec4(is, trace, 0.0, 1.0);
}
