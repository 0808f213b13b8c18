// Rings of colour spreading from the middle of the frame, or from where the mouse button is held: an effect
// in the form shared on the web, a mainImage and no main, which shadercheck wraps in the site's header and
// footer.
void mainImage(out vec4 fragColor, in vec2 fragCoord)
{
    vec2 centre = iMouse.z > 0.0 ? iMouse.xy : 0.5 * iResolution.xy;
    vec2 p = (fragCoord - centre) / iResolution.y;
    float radius = length(p);
    float angle = atan(p.y, p.x);
    float wave = sin(40.0 * radius - 4.0 * iTime + 2.0 * sin(3.0 * angle + iTime));
    vec3 colour = 0.5 + 0.5 * cos(6.2831 * (radius + vec3(0.0, 0.33, 0.67)) - iTime);
    colour *= smoothstep(-0.3, 1.0, wave) * exp(-1.2 * radius);
    fragColor = vec4(colour, 1.0);
}
