// Explosion particles: white-hot at birth, cooling through the particle's colour to smoke.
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
    vec4 t = texture(tex, TurnedCoord());
    float l = clamp(life, 0.0, 1.0);
    vec3 heat = mix(colour * 0.3, mix(colour, vec3(1.0, 0.95, 0.8), l * l), l);
    outColor = vec4(heat * t.rgb, t.a * l);
}
