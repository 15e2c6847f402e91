// Debug lines in their own colour, unlit.
#version 330
in vec3 colour;

out vec4 outColor;

void main() {
    outColor = vec4(colour, 1.0);
}
