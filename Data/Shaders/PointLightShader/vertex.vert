// Lit primitive shapes (cube, sphere): position, vertex colour and normal.
#version 330
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inColour;
layout(location = 2) in vec3 inNormal;

uniform mat4 projMatrix;
uniform mat4 modelMatrix;
uniform mat4 viewMatrix;
uniform mat4 normalMatrix;

out vec3 viewPos;
out vec3 viewNormal;
out vec3 colour;

void main() {
    vec4 p = viewMatrix * modelMatrix * vec4(inPosition, 1.0);
    viewPos = p.xyz;
    viewNormal = mat3(normalMatrix) * inNormal;
    colour = inColour;
    gl_Position = projMatrix * p;
}
