// Portal particles: a spinning ring-shaped glow, brightest at the middle of its life.
#version 330
in vec3 colour;
in float life;
in float angle;

// Not registered by the engine: it stays on unit 0, where the emitter binds its texture.
uniform sampler2D tex;

out vec4 outColor;

// The point sprite coordinate turned by the particle's angle about the sprite centre.
vec2 TurnedCoord() {
    vec2 c = gl_PointCoord - 0.5;
    float s = sin(angle);
    float k = cos(angle);
    return vec2(k * c.x - s * c.y, s * c.x + k * c.y) + 0.5;
}

void main() {
    vec2 c = TurnedCoord() - 0.5;
    float ring = 1.0 - clamp(abs(length(c) - 0.3) * 6.0, 0.0, 1.0);
    vec4 t = texture(tex, TurnedCoord());
    float l = clamp(life, 0.0, 1.0);
    outColor = vec4(colour * t.rgb * (0.5 + ring), t.a * ring * 4.0 * l * (1.0 - l));
}
