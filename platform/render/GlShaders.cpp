/*
 * Holds the GLSL text of four programs, each a vertex and fragment pair: instanced meshes, their
 * shadow depth, the background and the particles. The shadow pass fills the depth map that the
 * mesh fragment shader samples, so both need the same light matrix. The three programs that write
 * colour paste in one fog function, placed after the #version line because GLSL wants that first.
 * Fog modes 1, 2 and 3 are linear, exponential and exponential squared, and other values mean no
 * fog; linear fog from 10 to 50 leaves half the colour at distance 30.
 */
#include "platform/render/GlShaders.h"

namespace platform::glsl {

// Fog shared by every program: the fraction of a colour left at a distance (see Fog::Visibility).
#define KB_FOG_GLSL                                                                  \
    "uniform int uFogMode;\n"                                                        \
    "uniform vec3 uFogColor;\n"                                                      \
    "uniform vec3 uFogParams; // start, end, density\n"                              \
    "float FogVisibility(float d) {\n"                                               \
    "    if (uFogMode == 1) {\n"                                                     \
    "        if (uFogParams.y <= uFogParams.x) return d < uFogParams.y ? 1.0 : 0.0;\n" \
    "        return clamp((uFogParams.y - d) / (uFogParams.y - uFogParams.x), 0.0, 1.0);\n" \
    "    }\n"                                                                        \
    "    if (uFogMode == 2) return clamp(exp(-uFogParams.z * d), 0.0, 1.0);\n"       \
    "    if (uFogMode == 3) { float x = uFogParams.z * d; return clamp(exp(-x * x), 0.0, 1.0); }\n" \
    "    return 1.0;\n"                                                              \
    "}\n"

// A matrix attribute takes one location per column, so aModel fills 2 to 5 and aNormalMatrix 6 to
// 8; a new attribute must start at 13. A normal scaled down to nearly nothing becomes straight up,
// which avoids a division by zero. The flat outputs are the same for the whole instance and need
// no interpolation. uShadowNormalOffset is in world units, as it is added before the light matrix.
const char* const MESH_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
// per instance (see GlInstanceData)
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec4 aShade;
layout(location = 11) in vec4 aEmissive;
layout(location = 12) in vec4 aParams;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vShadowPosition;
flat out vec4 vColor;
flat out vec4 vShade;
flat out vec4 vEmissive;
flat out vec4 vParams;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 normal = aNormalMatrix * aNormal;
    float len = length(normal);
    normal = len > 1e-8 ? normal / len : vec3(0.0, 1.0, 0.0);
    vWorldPosition = world.xyz;
    vNormal = normal;
    // sampling the shadow map a little off the surface keeps it from shadowing itself
    vShadowPosition = uShadowMatrix * vec4(world.xyz + normal * uShadowNormalOffset, 1.0);
    vColor = aColor;
    vShade = aShade;
    vEmissive = aEmissive;
    vParams = aParams;
    gl_Position = uViewProjection * world;
}
)";

// uToLight must have unit length, since ndl is compared with fixed band edges: at ndl 0.03 the
// toon band is halfway, 0.5. Shadow scales lit, not the final colour, so strength 0.6 in full
// shadow turns lit 1 into 0.4 and the pixel moves toward its shade tone. Points outside the shadow
// box count as lit. With softness 1 the 16 samples reach 1.5 texels each way. The max in bright
// matters for weak lights: light 0.1 and ambient 0.8 give 0.8, not 0.3. Unlit surfaces skip all
// this but still get emissive and fog.
const char* const MESH_FRAGMENT = "#version 330 core\n" KB_FOG_GLSL R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vShadowPosition;
flat in vec4 vColor;    // rgb, opacity
flat in vec4 vShade;    // rgb, has a shade colour
flat in vec4 vEmissive; // rgb, unlit
flat in vec4 vParams;   // toon, rim, receives shadows
out vec4 fragColor;

uniform vec3 uCameraPosition;
uniform bool uLightOn;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform bool uShadowsOn;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowSoftness;
uniform float uShadowTexel;

// 4x4 percentage-closer filtering; each hardware lookup already blends 2x2 texels
float ShadowLight() {
    vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float sum = 0.0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            vec2 offset = (vec2(x, y) - 1.5) * uShadowSoftness * uShadowTexel;
            sum += texture(uShadowMap, vec3(p.xy + offset, p.z));
        }
    }
    // fade out near the box's sides so shadows never end in a hard line
    vec2 edge = min(p.xy, 1.0 - p.xy);
    return mix(1.0, sum / 16.0, smoothstep(0.0, 0.04, min(edge.x, edge.y)));
}

void main() {
    vec3 base = vColor.rgb;
    vec3 color = base;
    if (vEmissive.a < 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 toCamera = normalize(uCameraPosition - vWorldPosition);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        float lit = 0.0;
        if (uLightOn) {
            float ndl = dot(n, uToLight);
            // the two-tone edge: a narrow soft band instead of a hard cut, so it reads as toy paint
            float band = smoothstep(-0.02, 0.08, ndl);
            lit = mix(clamp(ndl, 0.0, 1.0), band, vParams.x);
            if (uShadowsOn && vParams.z > 0.5 && lit > 0.0) lit *= 1.0 - uShadowStrength * (1.0 - ShadowLight());
        }
        // two tones: the shade side under the ambient, the lit side under the key light (never
        // darker than the ambient, so a dim key light cannot make the lit side the darker one)
        vec3 shade = vShade.rgb * ambient;
        // a touch more saturation in the shade keeps bright colours from turning muddy
        shade = max(mix(vec3(dot(shade, vec3(0.299, 0.587, 0.114))), shade, 1.2), 0.0);
        // a quarter of the sky's light fills the lit side too, which keeps it bright and airy
        vec3 bright = base * max(uLightColor + 0.25 * ambient, ambient);
        color = mix(shade, bright, lit);
        // soft rim along the silhouette, tinted by the sky and stronger on the lit side
        float facing = 1.0 - clamp(dot(n, toCamera), 0.0, 1.0);
        float rim = vParams.y * smoothstep(0.45, 1.0, facing);
        color += rim * mix(uSkyAmbient, vec3(1.0), 0.5) * (0.5 + 0.5 * lit);
    }
    color += vEmissive.rgb;
    color = mix(uFogColor, color, FogVisibility(length(vWorldPosition - uCameraPosition)));
    fragColor = vec4(clamp(color, 0.0, 1.0), vColor.a);
}
)";

// Reads position and model matrix from the same locations as MESH_VERTEX, so one vertex layout can
// feed both passes. Its matrix must equal uShadowMatrix there, without a 0.5 bias, because
// ShadowLight maps clip space to 0..1 itself.
const char* const SHADOW_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel; // per instance
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0); }
)";

// Empty because depth is written without any fragment output; the pass needs no colour attachment.
const char* const SHADOW_FRAGMENT = R"(#version 330 core
void main() {}
)";

// Vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), so draw exactly three
// vertices; no attributes are read. The depth is mid-range, not the far plane, so drawing this
// with depth writes on would hide meshes farther away.
const char* const BACKGROUND_VERTEX = R"(#version 330 core
out vec2 vNdc;
void main() {
    // one triangle that covers the screen, from the vertex id alone
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The view direction comes from unprojecting each pixel at the near and far planes, which works
// for perspective and orthographic cameras alike. A solid background uses uTop alone. The power
// 0.7 shapes the blend: at height 0.1 the top colour already has about a 20% share. Below the
// horizon h is negated first, as pow is undefined for a negative base.
const char* const BACKGROUND_FRAGMENT = "#version 330 core\n" KB_FOG_GLSL R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInverseViewProjection;
uniform bool uGradient;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uFarDistance;
void main() {
    vec3 color = uTop;
    if (uGradient) {
        vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
        vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
        vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
        // the gradient bends toward the horizon colour near the horizon, like a hazy sky
        float h = dir.y;
        color = h >= 0.0 ? mix(uHorizon, uTop, pow(h, 0.7)) : mix(uHorizon, uBottom, pow(-h, 0.7));
    }
    // the background lies at the far plane, so fog that hides the far plane hides the sky too
    color = mix(uFogColor, color, FogVisibility(uFarDistance));
    fragColor = vec4(color, 1.0);
}
)";

// Corners are expected in -1..1, and the factor 0.5 makes aSize the full width: size 2 with corner
// x = 1 moves one unit from the centre. The camera's right and up vectors must have unit length or
// the dots change size. Locations 2 and 3 differ in meaning from the mesh layout, so particles
// need their own.
const char* const PARTICLE_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 aCentre;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorldPosition;
void main() {
    vec3 world = aCentre + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * (0.5 * aSize);
    vCorner = aCorner;
    vColor = aColor;
    vWorldPosition = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Opacity is full up to radius 0.55, half at 0.775 and zero from 1.0, so the quad's corners, at
// radius 1.41, are discarded. The 0.004 cutoff is about one step of an 8-bit channel. Fog changes
// only the colour, not the alpha.
const char* const PARTICLE_FRAGMENT = "#version 330 core\n" KB_FOG_GLSL R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorldPosition;
out vec4 fragColor;
uniform vec3 uCameraPosition;
void main() {
    // a round dot with a soft edge
    float alpha = vColor.a * (1.0 - smoothstep(0.55, 1.0, length(vCorner)));
    if (alpha < 0.004) discard;
    vec3 color = mix(uFogColor, vColor.rgb, FogVisibility(length(vWorldPosition - uCameraPosition)));
    fragColor = vec4(color, alpha);
}
)";

#undef KB_FOG_GLSL

} // namespace platform::glsl
