// Floors and walls (draw order 0 and 1): static models that also look up the outline image
// in screen space.
#version 330
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inUV;
layout(location = 3) in vec3 inTangent;

uniform mat4 projMatrix;
uniform mat4 modelMatrix;
uniform mat4 viewMatrix;
uniform mat4 normalMatrix;
uniform mat4 BMatrix;
uniform vec3 scaling;
uniform float texCoordXScale;
uniform float texCoordYScale;

out vec3 viewPos;
out vec3 viewNormal;
out vec3 viewTangent;
out vec2 uv;
out vec4 screenCoord;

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
    // The bias matrix maps clip space to 0..1, where the outline image is sampled.
    screenCoord = BMatrix * gl_Position;
}
