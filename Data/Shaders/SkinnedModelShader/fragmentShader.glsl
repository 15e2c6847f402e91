// Skinned models lit by the point lights, with their normal map.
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

out vec4 outColor;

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

void main() {
    vec4 base = texture(tex, uv);
    vec3 colour = base.rgb * globalAmbient + PointLights(viewPos, MappedNormal(), base.rgb);
    outColor = vec4(colour + tintColor, base.a * alpha);
}
