// Image: v coloured, from Buffer B's frame of now (iChannel0); the space bar (the keyboard, iChannel1)
// switches between two palettes.
void mainImage(out vec4 fragColor, in vec2 fragCoord)
{
    vec2 uv = fragCoord / iResolution.xy;
    float v = texture(iChannel0, uv).y;
    float edge = smoothstep(0.1, 0.35, v);
    bool other = texelFetch(iChannel1, ivec2(32, 2), 0).x > 0.5;
    vec3 ground = other ? vec3(0.95, 0.92, 0.85) : vec3(0.02, 0.05, 0.12);
    vec3 growth = other ? vec3(0.1, 0.2, 0.45) : mix(vec3(0.1, 0.6, 0.8), vec3(1.0, 0.85, 0.4), uv.x);
    fragColor = vec4(mix(ground, growth, edge), 1.0);
}
