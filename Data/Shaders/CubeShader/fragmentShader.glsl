// Static-model layout (position, normal, uv, tangent) for box-shaped scenery drawn with the
// model passes; it samples the outline image like floors and walls do.
#version 330
in vec3 viewPos;
in vec3 viewNormal;
in vec3 viewTangent;
in vec2 uv;

uniform mat4 viewMatrix;
uniform sampler2D tex;
uniform sampler2D normalMap;
uniform vec3 globalAmbient;
uniform float alpha;
uniform vec3 tintColor;

#define MAX_LIGHTS 16
uniform vec3 light_position[MAX_LIGHTS];
uniform vec4 diffuse_color[MAX_LIGHTS];
uniform int light_number;
uniform vec3 specular_color;
uniform float shininess;

// Sum of the point lights at a view-space point: diffuse falls as (1 - (d/r)^2)^2, full near
// the light and smoothly zero at its radius r (diffuse_color.w).
// Specular is Blinn-Phong. The loop never passes the array size, whatever count the engine
// sends.
vec3 PointLights(vec3 viewPos, vec3 viewNormal, vec3 albedo) {
    vec3 n = normalize(viewNormal);
    vec3 toEye = normalize(-viewPos);
    vec3 sum = vec3(0.0);
    int count = clamp(light_number, 0, MAX_LIGHTS);
    for (int i = 0; i < count; ++i) {
        vec3 lightPos = (viewMatrix * vec4(light_position[i], 1.0)).xyz;
        vec3 toLight = lightPos - viewPos;
        float dist = length(toLight);
        float radius = max(diffuse_color[i].w, 0.0001);
        float ratio = dist / radius;
        float fall = clamp(1.0 - ratio * ratio, 0.0, 1.0);
        fall *= fall;
        vec3 l = toLight / max(dist, 0.0001);
        float diffuse = max(dot(n, l), 0.0);
        vec3 h = normalize(l + toEye);
        float spec = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), max(shininess, 1.0)) : 0.0;
        sum += fall * (diffuse_color[i].rgb * albedo * diffuse + specular_color * spec);
    }
    return sum;
}

// Tangent-space normal map; a flat (0.5, 0.5, 1) map leaves the mesh normal as it is.
vec3 MappedNormal() {
    vec3 n = normalize(viewNormal);
    vec3 t = viewTangent - n * dot(n, viewTangent);
    if (dot(t, t) < 1e-8)
        return n;
    t = normalize(t);
    vec3 b = cross(n, t);
    vec3 m = texture(normalMap, uv).xyz * 2.0 - 1.0;
    return normalize(mat3(t, b, n) * m);
}

uniform bool effect;
uniform sampler2D effectTexture;
uniform sampler2D fboTexture;

in vec4 screenCoord;
out vec4 outColor;

const vec3 c_outlineColour = vec3(0.95, 0.75, 0.25);
const vec3 c_hiddenColour = vec3(0.25, 0.45, 0.9);

// The outline image holds, per pixel covered by a character, its view-space normal in rgb
// (never all zero) and its distance from the eye in alpha; empty pixels are black.
bool Covered(vec4 texel) { return dot(texel.rgb, texel.rgb) > 0.0; }

// Characters behind this floor or wall show through as a silhouette with a bright edge,
// so the players never lose their heroes behind the scenery.
vec3 Silhouette(vec3 colour) {
    vec2 coord = screenCoord.xy / screenCoord.w;
    vec2 texel = 1.0 / vec2(textureSize(fboTexture, 0));
    vec4 centre = texture(fboTexture, coord);
    float eyeDistance = -viewPos.z;
    bool hidden = Covered(centre) && centre.a > eyeDistance + 0.05;
    int edges = 0;
    for (int i = 0; i < 4; ++i) {
        vec2 offset = vec2(i == 0 ? 1.0 : (i == 1 ? -1.0 : 0.0), i == 2 ? 1.0 : (i == 3 ? -1.0 : 0.0));
        if (Covered(texture(fboTexture, coord + offset * texel * 2.0)) != Covered(centre))
            ++edges;
    }
    if (edges > 0 && (hidden || !Covered(centre)))
        return c_outlineColour;
    if (hidden)
        return mix(colour, c_hiddenColour, 0.5);
    return colour;
}

void main() {
    vec4 base = texture(tex, uv);
    if (effect)
        base.rgb = mix(base.rgb, texture(effectTexture, uv * 2.0).rgb, 0.6);
    vec3 colour = base.rgb * globalAmbient + PointLights(viewPos, MappedNormal(), base.rgb);
    outColor = vec4(Silhouette(colour) + tintColor, base.a * alpha);
}
