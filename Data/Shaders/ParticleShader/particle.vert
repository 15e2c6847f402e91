// Particles: one point per instance, sized by the instance and shrinking as it fades.
#version 330
layout(location = 0) in vec3 inPosition;
layout(location = 1) in float inLife;
layout(location = 2) in vec3 inColour;
layout(location = 3) in float inAngle;
layout(location = 4) in float inSize;

uniform mat4 MVP;

out vec3 colour;
out float life;
out float angle;

void main() {
    colour = inColour;
    life = inLife;
    angle = inAngle;
    gl_Position = MVP * vec4(inPosition, 1.0);
    gl_PointSize = inSize * (0.5 + 0.5 * clamp(inLife, 0.0, 1.0)) * 8.0;
}
