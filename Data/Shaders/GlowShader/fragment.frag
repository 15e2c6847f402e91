// Glow: the texture brightened and faded out towards the edges of the quad or tube.
#version 330
in vec2 uv;
in float edge;

uniform sampler2D tex;
uniform float alpha;

out vec4 outColor;

void main() {
    vec4 t = texture(tex, uv);
    vec2 c = uv - 0.5;
    float fade = (1.0 - smoothstep(0.2, 0.5, length(c))) * (1.0 - edge * edge * 0.5);
    outColor = vec4(t.rgb * 1.5, t.a * alpha * fade);
}
