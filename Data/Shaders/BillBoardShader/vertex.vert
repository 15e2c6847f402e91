// Billboards: a quad centred on the model's position that always faces the camera. The
// camera's right and up axes are the first two rows of the view matrix's rotation.
#version 330
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inUV;

uniform mat4 projMatrix;
uniform mat4 modelMatrix;
uniform mat4 viewMatrix;

out vec2 uv;

void main() {
    vec3 right = vec3(viewMatrix[0][0], viewMatrix[1][0], viewMatrix[2][0]);
    vec3 up = vec3(viewMatrix[0][1], viewMatrix[1][1], viewMatrix[2][1]);
    vec3 centre = modelMatrix[3].xyz;
    vec2 size = vec2(length(modelMatrix[0].xyz), length(modelMatrix[1].xyz));
    vec3 world = centre + right * inPosition.x * size.x + up * inPosition.y * size.y;
    uv = inUV;
    gl_Position = projMatrix * viewMatrix * vec4(world, 1.0);
}
