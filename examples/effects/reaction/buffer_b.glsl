// Buffer B: a second step a frame, from Buffer A's frame of now (iChannel0).
void mainImage(out vec4 fragColor, in vec2 fragCoord)
{
    fragColor = vec4(react(iChannel0, fragCoord, iResolution.xy), 0.0, 1.0);
}
