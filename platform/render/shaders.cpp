// The 3-D passes' shaders.
#include "platform/render/shaders.h"

namespace render::shaders {

// The world position is worked out once and serves the camera, the shadow lookup, and the fog and
// view distances of the fragment stage. A matrix attribute takes one location per column, so
// aModel fills 4 to 7 and aNormalMat 8 to 10; the instance attributes must be bound to match.
// Normals have their own matrix because aModel would tilt them under uneven scaling, and they are
// normalised only after interpolation. uUVScaleOffset keeps the scale in xy and the offset in zw:
// a coordinate of 0.5 with scale 2 and offset 0.25 becomes 1.25.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
// Per instance: where the object stands, and how its normals turn.
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUVScaleOffset;
out vec3 vNormal;
out vec2 vUV;
out vec4 vLightPos;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vec4 w = aModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = aNormalMat * aNormal;
  vUV = aUV * uUVScaleOffset.xy + uUVScaleOffset.zw;
  vLightPos = uLightViewProj * w;
  vColor = aColor;
  gl_Position = uViewProj * w;
}
)";

// Lighting and fog work on decoded colours, and each path encodes once at its end; unlit surfaces
// skip the lights but not the fog. Points outside the shadow map's area count as fully lit. The
// tap loop has fixed bounds, so uPcf works from 0 to 2, and dividing by the taps taken keeps the
// result within 0 to 1. Back faces turn their normal round so that they are lit from their own
// side. Roughness 1 gives shininess 2 and no sky reflection; 0.5 gives about 46. With fog from 50
// to 150 and a cap of 0.8, a point 100 away is 40% fog.
const char* const kLitFragment = R"(
in vec3 vNormal;
in vec2 vUV;
in vec4 vLightPos;
in vec4 vColor;
in vec3 vWorld;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uHasTex;
uniform int uFlipY;
uniform vec3 uLightDir;      // the way the sunlight travels
uniform vec3 uLightColor;    // linear, intensity applied
uniform vec3 uSkyAmbient;    // linear light from above
uniform vec3 uGroundAmbient; // linear light from below
uniform vec3 uEmission;      // sRGB
uniform int uUnlit;
uniform float uMetallic;
uniform float uRoughness;
uniform int uSpecular;       // highlights and sky reflections (off at the cheapest level)
uniform vec3 uEye;
uniform vec3 uFogColor;      // linear
uniform vec3 uFog;           // start, end, most (fog off when end <= start)
uniform highp sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform int uPcf;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
layout(location = 0) out vec4 oColor;

vec3 ToLinear(vec3 c) { return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878); }
vec3 ToSrgb(vec3 c) {
  c = max(c, vec3(0.0));
  return max(1.055 * pow(c, vec3(0.416666667)) - 0.055, vec3(0.0));
}

float ShadowFactor(vec3 n) {
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  // A steeper surface to the light needs a larger bias.
  float slope = 1.0 - max(dot(n, -uLightDir), 0.0);
  float bias = 0.0012 + 0.0025 * slope;
  float s = 0.0;
  float count = 0.0;
  for (int y = -2; y <= 2; ++y) {
    for (int x = -2; x <= 2; ++x) {
      if (abs(x) > uPcf || abs(y) > uPcf) continue;
      s += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z - bias));
      count += 1.0;
    }
  }
  return s / count;
}

vec3 Fog(vec3 c) {
  if (uFog.y <= uFog.x) return c;
  float d = length(vWorld - uEye);
  float f = clamp((d - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) * uFog.z;
  return mix(c, uFogColor, f);
}

void main() {
  vec4 srgb = uColor * vColor;
  if (uHasTex == 1) {
    vec2 uv = vUV;
    if (uFlipY == 1) uv.y = 1.0 - uv.y;
    srgb *= texture(uTex, uv);
  }
  vec3 base = ToLinear(srgb.rgb);
  vec3 emission = ToLinear(uEmission);
  if (uUnlit == 1) {
    oColor = vec4(ToSrgb(Fog(base + emission)), srgb.a);
    return;
  }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 l = -uLightDir;
  float ndl = max(dot(n, l), 0.0);
  float sh = 1.0;
  if (uShadowOn == 1) sh = mix(1.0, ShadowFactor(n), uShadowStrength);
  vec3 sun = uLightColor * (ndl * sh);
  vec3 hemi = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 diffuse = base * (1.0 - uMetallic * 0.9) * (hemi + sun);
  vec3 lit = diffuse + emission;
  float alpha = srgb.a;
  if (uSpecular == 1) {
    vec3 v = normalize(uEye - vWorld);
    vec3 h = normalize(v + l);
    float rough = clamp(uRoughness, 0.03, 1.0);
    float shininess = exp2(11.0 * (1.0 - rough)) + 1.0;
    vec3 f0 = mix(vec3(0.04), base, uMetallic);
    float nv = max(dot(n, v), 0.0);
    vec3 fresnel = f0 + (1.0 - f0) * pow(1.0 - nv, 5.0) * (1.0 - rough);
    // Normalised Blinn-Phong from the sun, and the sky seen in the surface.
    vec3 highlight = fresnel * ((shininess + 8.0) / 25.0) * pow(max(dot(n, h), 0.0), shininess) * sun;
    vec3 r = reflect(-v, n);
    vec3 env = mix(uGroundAmbient, uSkyAmbient * 1.4, smoothstep(-0.2, 0.4, r.y));
    vec3 reflection = fresnel * env * (1.0 - rough) * (1.0 - rough);
    lit += highlight + reflection;
    // Glass shows its highlights however clear it is.
    alpha = clamp(alpha + dot(highlight + reflection, vec3(0.3333)), 0.0, 1.0);
  }
  oColor = vec4(ToSrgb(Fog(lit)), alpha);
}
)";

// Uses the same world and light transforms as kLitVertex, so the depths stored here can be
// compared with the lit pass's vLightPos. aModel stays at location 4 in both shaders, which lets
// one instance layout serve both; move it in one and the other must follow.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 aModel;  // per instance
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * aModel * vec4(aPos, 1.0); }
)";

// The depth that matters is written by the rasteriser from gl_Position; the white carries no
// information.
const char* const kDepthFragment = R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

// Covers the screen with one triangle and needs no vertex attributes: draw three vertices, and
// gl_VertexID 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), with the parts beyond 1 clipped away.
// The depth lies just short of the far plane, so the sky passes a less-than test against a buffer
// cleared to 1 and still stays behind nearer geometry. vNdc goes on to the fragment stage, which
// unprojects it at the near and far planes to get the view ray.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 0.99999, 1.0);
}
)";

// The sky: horizon to zenith, the ground colour below the horizon, and the
// sun where the light comes from, a disc with a glow round it.
const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSky;      // sRGB
uniform vec3 uHorizon;  // sRGB
uniform vec3 uGround;   // sRGB, seen below the horizon
uniform vec3 uSunDir;   // towards the sun
uniform vec3 uSunColor; // linear
uniform int uSun;
layout(location = 0) out vec4 oColor;
vec3 ToLinear(vec3 c) { return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878); }
vec3 ToSrgb(vec3 c) {
  c = max(c, vec3(0.0));
  return max(1.055 * pow(c, vec3(0.416666667)) - 0.055, vec3(0.0));
}
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec4 near = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec3 d = normalize(far.xyz / far.w - near.xyz / near.w);
  vec3 sky = ToLinear(uSky), horizon = ToLinear(uHorizon), ground = ToLinear(uGround);
  vec3 c = d.y >= 0.0 ? mix(horizon, sky, pow(clamp(d.y * 1.6, 0.0, 1.0), 0.65))
                      : mix(horizon, ground, clamp(-d.y * 6.0, 0.0, 1.0));
  if (uSun == 1) {
    float s = max(dot(d, normalize(uSunDir)), 0.0);
    c += uSunColor * (smoothstep(0.9994, 0.9997, s) * 3.0 + pow(s, 60.0) * 0.35 + pow(s, 6.0) * 0.06);
  }
  oColor = vec4(ToSrgb(c), 1.0);
}
)";

}  // namespace render::shaders
