// Text: the atlas gives the glyph's coverage; the vertex colour paints it.
#version 330
in vec2 uv;
in vec3 colour;

uniform sampler2D tex;

out vec4 outColor;

void main() {
    vec4 glyph = texture(tex, uv);
    outColor = vec4(colour * glyph.rgb, glyph.a);
}
