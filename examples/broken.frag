#version 110
// Fails to compile on purpose: "colour" is never declared, and a float cannot be given to a vec4.
varying vec2 uv;

void main() {
    vec4 shade = uv.x;
    gl_FragColor = colour * shade;
}
