#version 110
// The first half of a Gaussian blur: a pass ("across") that blurs the picture along x. blur_down.frag
// blurs its result along y, which together is the blur in both directions at a fraction of the cost:
//   shadercheck fullscreen.vert blur_down.frag --pass across=blur_across.frag --texture picture=picture.png
uniform sampler2D picture;
uniform vec2 resolution;
uniform float spread;  // pixels of the frame between taps; 0 means 2
varying vec2 uv;

const int kTaps = 9;

void main() {
    float step = (spread > 0.0 ? spread : 2.0) / resolution.x;
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -kTaps; i <= kTaps; ++i) {
        float weight = exp(-2.0 * float(i * i) / float(kTaps * kTaps));  // sigma: half the taps
        sum += weight * texture2D(picture, uv + vec2(float(i) * step, 0.0));
        total += weight;
    }
    gl_FragColor = sum / total;
}
