// Pictures of the 2D layer. animation.x is the number of frames laid side by side in the
// picture (0 counts as 1), animation.y the frame shown; the frame's cell is picked here.
#version 330
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inUV;

uniform mat4 projMatrix;
uniform mat4 modelMatrix;
uniform mat4 viewMatrix;

out vec2 uv;

uniform ivec2 animation;

void main() {
    int frames = max(animation.x, 1);
    int frame = clamp(animation.y, 0, frames - 1);
    uv = vec2((inUV.x + float(frame)) / float(frames), inUV.y);
    gl_Position = projMatrix * viewMatrix * modelMatrix * vec4(inPosition, 1.0);
}
