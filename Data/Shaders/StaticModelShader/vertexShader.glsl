// Static models: view-space position, normal and tangent for the lit fragment stage.
#version 330
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inUV;
layout(location = 3) in vec3 inTangent;

uniform mat4 projMatrix;
uniform mat4 modelMatrix;
uniform mat4 viewMatrix;
uniform mat4 normalMatrix;
uniform vec3 scaling;
uniform float texCoordXScale;
uniform float texCoordYScale;

out vec3 viewPos;
out vec3 viewNormal;
out vec3 viewTangent;
out vec2 uv;

// The texture repeats with the model's scale, so stretched floors and walls keep their
// texel size; an unset scale counts as 1.
vec2 TiledUV() {
    vec3 s = scaling == vec3(0.0) ? vec3(1.0) : scaling;
    return inUV * vec2(texCoordXScale * s.x, texCoordYScale * max(s.y, s.z));
}

void main() {
    vec4 p = viewMatrix * modelMatrix * vec4(inPosition, 1.0);
    viewPos = p.xyz;
    viewNormal = mat3(normalMatrix) * inNormal;
    viewTangent = mat3(normalMatrix) * inTangent;
    uv = TiledUV();
    gl_Position = projMatrix * p;
}
