// Writes the outline image of a skinned character: its normal and eye distance.
#version 330
in vec3 viewPos;
in vec3 viewNormal;

out vec4 outColor;

void main() {
    // rgb: the view-space normal moved into 0..1 (never all zero); a: distance from the eye.
    outColor = vec4(normalize(viewNormal) * 0.5 + 0.5 + vec3(0.001), -viewPos.z);
}
