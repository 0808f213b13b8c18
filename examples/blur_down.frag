#version 110
// The second half of the Gaussian blur: the pass "across" (blur_across.frag), blurred along y. The left
// third of the frame shows the picture unblurred, for comparison.
uniform sampler2D across;
uniform sampler2D picture;
uniform vec2 resolution;
uniform float spread;  // pixels of the frame between taps; 0 means 2
varying vec2 uv;

const int kTaps = 9;

void main() {
    if (uv.x < 1.0 / 3.0) {
        gl_FragColor = texture2D(picture, uv);
        return;
    }
    float step = (spread > 0.0 ? spread : 2.0) / resolution.y;
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -kTaps; i <= kTaps; ++i) {
        float weight = exp(-2.0 * float(i * i) / float(kTaps * kTaps));  // sigma: half the taps
        sum += weight * texture2D(across, uv + vec2(0.0, float(i) * step));
        total += weight;
    }
    gl_FragColor = vec4((sum / total).rgb, 1.0);
}
