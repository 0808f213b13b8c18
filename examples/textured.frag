#version 110
// A picture tiled over the window, drifting to the right and rippling with time. It needs a texture:
//   shadercheck fullscreen.vert textured.frag --texture picture=picture.png
uniform sampler2D picture;
uniform float time;
uniform vec2 resolution;
varying vec2 uv;

void main() {
    vec2 p = uv * vec2(resolution.x / resolution.y, 1.0) * 3.0;
    p += 0.04 * vec2(sin(p.y * 5.0 + time * 2.0), sin(p.x * 5.0 + time * 1.7));
    p.x -= time * 0.25;
    gl_FragColor = texture2D(picture, p);
}
