// Pictures of the 2D layer, blended over the frame with their alpha.
#version 330
in vec2 uv;

uniform sampler2D tex;
uniform float alpha;

out vec4 outColor;

void main() {
    vec4 t = texture(tex, uv);
    outColor = vec4(t.rgb, t.a * alpha);
}
