// Buffer A: seeds v on the first frame, then takes a step from Buffer B's last frame (iChannel0); the mouse
// button held adds v where it is.
void mainImage(out vec4 fragColor, in vec2 fragCoord)
{
    vec2 state;
    if (iFrame == 0) {
        vec2 p = fragCoord / iResolution.y;
        float seeds = step(0.75, sin(29.0 * p.x) * sin(23.0 * p.y + 3.0 * sin(11.0 * p.x)));
        state = vec2(1.0, seeds);
    } else {
        state = react(iChannel0, fragCoord, iResolution.xy);
    }
    if (iMouse.z > 0.0 && length(fragCoord - iMouse.xy) < 6.0) state.y = 1.0;
    fragColor = vec4(state, 0.0, 1.0);
}
