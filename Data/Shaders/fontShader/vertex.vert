// Text: glyph quads in window pixels with the atlas coordinate and colour of each vertex.
#version 330
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inUV;
layout(location = 2) in vec3 inColour;

uniform mat4 projMatrix;
uniform mat4 viewMatrix;

out vec2 uv;
out vec3 colour;

void main() {
    uv = inUV;
    colour = inColour;
    gl_Position = projMatrix * viewMatrix * vec4(inPosition, 1.0);
}
