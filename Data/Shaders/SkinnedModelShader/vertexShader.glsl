// Skinned models: up to four joints per vertex, then the same view-space outputs as the
// static models.
#version 330
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inUV;
layout(location = 3) in vec4 inWeights;
layout(location = 4) in uvec4 inJoints;
layout(location = 5) in vec3 inTangent;

#define MAX_JOINTS 64
uniform mat4 skinningMatrices[MAX_JOINTS];

// The blend of up to four joint matrices; indices past the array fall back to joint 0.
mat4 Skin() {
    uvec4 j = min(inJoints, uvec4(MAX_JOINTS - 1));
    return inWeights.x * skinningMatrices[j.x] + inWeights.y * skinningMatrices[j.y] +
           inWeights.z * skinningMatrices[j.z] + inWeights.w * skinningMatrices[j.w];
}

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

void main() {
    mat4 skin = Skin();
    vec4 p = viewMatrix * modelMatrix * skin * vec4(inPosition, 1.0);
    viewPos = p.xyz;
    viewNormal = mat3(normalMatrix) * mat3(skin) * inNormal;
    viewTangent = mat3(normalMatrix) * mat3(skin) * inTangent;
    // The pass sets no scale for skinned models; an unset scale counts as 1.
    vec3 s = scaling == vec3(0.0) ? vec3(1.0) : scaling;
    uv = inUV * vec2(texCoordXScale * s.x, texCoordYScale * max(s.y, s.z));
    gl_Position = projMatrix * p;
}
