// Billboards: the texture with the component's alpha and the editor's tint.
#version 330
in vec2 uv;

uniform sampler2D tex;
uniform float alpha;
uniform vec3 tintColor;

out vec4 outColor;

void main() {
    vec4 t = texture(tex, uv);
    outColor = vec4(t.rgb + tintColor, t.a * alpha);
}
