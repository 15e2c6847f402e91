// Textured quads and tubes in the world.
#version 330
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inUV;

uniform mat4 projMatrix;
uniform mat4 modelMatrix;
uniform mat4 viewMatrix;

out vec2 uv;

void main() {
    uv = inUV;
    gl_Position = projMatrix * viewMatrix * modelMatrix * vec4(inPosition, 1.0);
}
