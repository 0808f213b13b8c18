#version 110
// Red grows to the right, green upwards; blue stays at one half.
varying vec2 uv;

void main() {
    gl_FragColor = vec4(uv.x, uv.y, 0.5, 1.0);
}
