// Glow halos and beams: textured quads and tubes in the world.
#version 330
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inUV;

uniform mat4 projMatrix;
uniform mat4 modelMatrix;
uniform mat4 viewMatrix;

out vec2 uv;
out float edge;

void main() {
    uv = inUV;
    // Distance from the shape's middle line in 0..1, used to soften the border.
    edge = abs(inUV.y * 2.0 - 1.0);
    gl_Position = projMatrix * viewMatrix * modelMatrix * vec4(inPosition, 1.0);
}
