#version 110
// A classic plasma: a sum of sine waves that moves with time.
uniform float time;
uniform vec2 resolution;
varying vec2 uv;

void main() {
    vec2 p = (uv - 0.5) * vec2(resolution.x / resolution.y, 1.0) * 8.0;
    float v = sin(p.x + time)
            + sin((p.y + time) * 0.5)
            + sin((p.x + p.y + time) * 0.5)
            + sin(length(p) + time * 1.5);
    gl_FragColor = vec4(0.5 + 0.5 * sin(v), 0.5 + 0.5 * sin(v + 2.094), 0.5 + 0.5 * sin(v + 4.188), 1.0);
}
