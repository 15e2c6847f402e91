// Debug lines and the axis: world positions with a colour each.
#version 330
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inColour;

uniform mat4 MVP;

out vec3 colour;

void main() {
    colour = inColour;
    gl_Position = MVP * vec4(inPosition, 1.0);
}
