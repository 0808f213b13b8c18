// Gray-Scott reaction and diffusion, shared by both buffers. A cell holds two chemicals: u, fed in
// everywhere, in red, and v, which eats u to grow and slowly dies, in green. Each buffer takes one step.
const float kFeed = 0.0545;
const float kKill = 0.062;

vec2 cellAt(sampler2D state, vec2 cell, vec2 size)
{
    return texture(state, cell / size).xy;
}

vec2 react(sampler2D state, vec2 fragCoord, vec2 size)
{
    vec2 here = cellAt(state, fragCoord, size);
    vec2 sides = cellAt(state, fragCoord + vec2(1.0, 0.0), size) + cellAt(state, fragCoord - vec2(1.0, 0.0), size)
               + cellAt(state, fragCoord + vec2(0.0, 1.0), size) + cellAt(state, fragCoord - vec2(0.0, 1.0), size);
    vec2 corners = cellAt(state, fragCoord + vec2(1.0, 1.0), size) + cellAt(state, fragCoord - vec2(1.0, 1.0), size)
                 + cellAt(state, fragCoord + vec2(1.0, -1.0), size) + cellAt(state, fragCoord - vec2(1.0, -1.0), size);
    vec2 spread = 0.2 * sides + 0.05 * corners - here;
    float eaten = here.x * here.y * here.y;
    vec2 change = vec2(1.0 * spread.x - eaten + kFeed * (1.0 - here.x),
                       0.5 * spread.y + eaten - (kFeed + kKill) * here.y);
    return clamp(here + change, 0.0, 1.0);
}
