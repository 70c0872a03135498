/*
 * Text of the GPU programs that draw meshes, depth, particles, the sky and the full-screen
 * effects. Strings that open with #version are complete shaders, and they open with it directly
 * because GLSL ES allows nothing before that directive. The others are pieces to be joined: they
 * need a version line and a default float precision in front, then the helper they call, such as
 * kFogFunction for FogFactor(), or kSceneFunction and kSourceFunction for Source(). Vertex outputs
 * reach the fragment shader by name, so an out and its matching in must change together.
 */
#pragma once
// GLSL ES 3.00 sources of the built-in shaders (private to the renderer).

namespace ridgeline::shaders {

// Meshes: per-vertex position, normal, colour, uv; per-instance model matrix (locations 4..7).
inline const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec3 vWorld;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(aModel) * aNormal;
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * world;
}
)";

// Goes ahead of the lit, unlit and billboard fragment shaders, which also use the uCameraPos and
// uFogColor declared here. The result is the share of the surface's own colour that survives: 1 is
// clear, 0 is pure fog. With start 10 and end 50, a point 30 units away gets (50 - 30) / 40 = 0.5.
// The 0.001 floor prevents a division by zero when start and end are equal.
inline const char* kFogFunction = R"(
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, on
float FogFactor(vec3 world) {
  if (uFogParams.z < 0.5) return 1.0;
  float d = length(world - uCameraPos);
  return clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0);
}
)";

// Shadow() returns 1 for lit and 0 for shadowed. It moves the point 0.05 along the normal and
// takes 0.0015 off its depth so that a surface does not shadow itself; points outside the map
// count as lit. Four comparisons half a texel off centre are averaged to soften the edge. uSunDir
// points the way the light travels, hence its minus signs. Glossiness scales the highlight and
// also tightens it: 0.5 gives an exponent of 4 + 50 = 54. The highlight is multiplied by ndl, so
// faces turned away from the sun get none. Emission ignores light and shadow but still fades into
// fog.
inline const char* kLitFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Glossiness;
uniform vec4 _EmissionColor;
uniform float _Faceted;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uLightViewProj;
uniform float uShadowOn;
out vec4 fragColor;
float Shadow(vec3 n) {
  if (uShadowOn < 0.5) return 1.0;
  vec4 l = uLightViewProj * vec4(vWorld + n * 0.05, 1.0);
  vec3 p = l.xyz / l.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  vec2 t = 1.0 / vec2(textureSize(uShadowMap, 0));
  float z = p.z - 0.0015;
  float s = texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * t, z));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * t, z));
  s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * t, z));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * t, z));
  return s * 0.25;
}
void main() {
  vec4 albedo = _Color * vColor * texture(_MainTex, vUv);
  vec3 n = normalize(vNormal);
  if (_Faceted > 0.5) {
    // Flat facets from the screen-space slope of the surface; oriented like the smooth normal.
    vec3 f = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    n = dot(f, n) < 0.0 ? -f : f;
  }
  if (!gl_FrontFacing) n = -n;
  float shadow = Shadow(n);
  float ndl = max(dot(n, -uSunDir), 0.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 v = normalize(uCameraPos - vWorld);
  vec3 h = normalize(v - uSunDir);
  float specular = _Glossiness * pow(max(dot(n, h), 0.0), 4.0 + _Glossiness * 100.0) * ndl;
  vec3 c = albedo.rgb * (ambient + uSunColor * ndl * shadow) + uSunColor * specular * shadow + _EmissionColor.rgb;
  fragColor = vec4(mix(uFogColor, c, FogFactor(vWorld)), albedo.a);
}
)";

// Takes the same inputs as kLitFragment, so it also links with kMeshVertex. Fog changes only the
// colour; alpha passes through unfogged, so a transparent surface keeps its coverage at a
// distance.
inline const char* kUnlitFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
  vec4 c = _Color * vColor * texture(_MainTex, vUv);
  fragColor = vec4(mix(uFogColor, c.rgb, FogFactor(vWorld)), c.a);
}
)";

// Position and instance matrix sit at the same locations as in kMeshVertex, so one vertex layout
// can feed both shaders. The mat4 takes four consecutive locations, 4 to 7; a new attribute has to
// stay clear of them.
inline const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * aModel * vec4(aPosition, 1.0); }
)";

// The colour is a constant because the useful result is the depth the rasterizer stores. Nothing
// is discarded here, so texture alpha cuts no holes in that depth.
inline const char* kDepthFragment = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Particles and trails: world-space vertices built on the CPU.
inline const char* kBillboardVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aLook;  // shape (0 soft spot, 1 ribbon, 2 texture as is), additive
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uViewProj;
flat out vec2 vLook;
out vec4 vColor;
out vec2 vUv;
out vec3 vWorld;
void main() {
  vLook = aLook;
  vColor = aColor;
  vUv = aUv;
  vWorld = aPosition;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Premultiplied output (blended with ONE, ONE_MINUS_SRC_ALPHA): additive billboards leave alpha at 0.
inline const char* kBillboardFragment = R"(
flat in vec2 vLook;
in vec4 vColor;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
  vec4 c = _Color * vColor * texture(_MainTex, vUv);
  if (vLook.x < 0.5) {
    float r = length(vUv * 2.0 - 1.0);
    c.a *= smoothstep(1.0, 0.25, r);
  } else if (vLook.x < 1.5) {
    c.a *= smoothstep(0.0, 0.2, vUv.y) * smoothstep(1.0, 0.8, vUv.y);
  }
  float f = FogFactor(vWorld);
  if (vLook.y > 0.5) {
    fragColor = vec4(c.rgb * c.a * f, 0.0);
  } else {
    fragColor = vec4(mix(uFogColor, c.rgb, f) * c.a, c.a);
  }
}
)";

// Full-screen passes share one vertex shader: a single triangle covering the screen.
inline const char* kScreenVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The view ray comes from unprojecting the pixel at the near plane (-1) and the far plane (1) and
// subtracting, so no camera position is needed. Both points must be divided by w before the
// subtraction. The exponents below 1 make the colour leave the horizon quickly: at dir.y = 0.5 the
// upper sky is already about 0.66 of the way to uSkyTop. uSunDisc is compared with the cosine of
// the angle to the sun, so a larger value gives a smaller disc. The final step() cuts off disc and
// glow just below the horizon, at dir.y = -0.02.
inline const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform mat4 uInvViewProj;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunDisc;
out vec4 fragColor;
void main() {
  vec4 a = uInvViewProj * vec4(vUv * 2.0 - 1.0, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c;
  if (dir.y >= 0.0) {
    c = mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.6));
  } else {
    c = mix(uSkyHorizon, uSkyGround, pow(-dir.y, 0.4));
  }
  float s = max(dot(dir, -uSunDir), 0.0);
  c += uSunColor * (pow(s, 48.0) * 0.35 + smoothstep(uSunDisc - 0.0002, uSunDisc, s) * 1.5) * step(0.0, dir.y + 0.02);
  fragColor = vec4(c, 1.0);
}
)";

// Full-screen effects read their input through Source(): the previous image as it is, or (when
// GRADED is defined) the scene with bloom, colour grading and vignette applied in the same pass.
// With MULTISAMPLED (GLSL ES 3.10) the scene is read sample by sample at full scale: the average is the
// resolve, done here instead of in a pass of its own.
inline const char* kSceneFunction = R"(
#ifdef MULTISAMPLED
uniform highp sampler2DMS _MainTex;
uniform int uSamples;
vec3 Scene(vec2 uv) {
  ivec2 p = ivec2(uv * vec2(textureSize(_MainTex)));
  vec3 c = vec3(0.0);
  for (int s = 0; s < uSamples; ++s) c += texelFetch(_MainTex, p, s).rgb;
  return c / float(uSamples);
}
#else
uniform sampler2D _MainTex;
vec3 Scene(vec2 uv) { return texture(_MainTex, uv).rgb; }
#endif
)";

// Must follow kSceneFunction, whose Scene() it calls. It declares vUv for the shader placed after
// it, which must not declare it again. The bloom weights sum to 1 in each direction, so blurring
// keeps the brightness of an even area. The order of the grading steps matters: bloom is added
// before exposure and is graded with the scene, and contrast then pivots on 0.5, so 0.7 at
// contrast 1.2 becomes 0.74. Saturation blends from the grey luminance, and the vignette comes
// last before the clamp. The grading uniforms exist only in the GRADED variant.
inline const char* kSourceFunction = R"(
in vec2 vUv;
#ifdef GRADED
uniform sampler2D uBloom;
uniform vec2 uBloomTexel;
uniform float uBloomIntensity;
uniform float uExposure;
uniform float uContrast;
uniform float uSaturation;
uniform vec3 uColorFilter;
uniform float uVignette;
uniform vec2 uAspect;
// The quarter-size bright image blurred: 3×3 bilinear taps spread over about 6×6 of its texels.
vec3 Bloom(vec2 uv) {
  vec3 c = vec3(0.0);
  float w[3] = float[3](0.3, 0.4, 0.3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      c += texture(uBloom, uv + uBloomTexel * vec2(float(i - 1), float(j - 1)) * 1.5).rgb * w[i] * w[j];
  return c;
}
vec3 Source(vec2 uv) {
  vec3 c = Scene(uv) + Bloom(uv) * uBloomIntensity;
  c *= uExposure;
  c = (c - 0.5) * uContrast + 0.5;
  float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
  c = mix(vec3(l), c, uSaturation) * uColorFilter;
  vec2 d = (uv - 0.5) * uAspect;
  c *= 1.0 - uVignette * smoothstep(0.35, 0.95, length(d) * 1.25);
  return clamp(c, 0.0, 1.0);
}
#else
vec3 Source(vec2 uv) { return Scene(uv); }
#endif
)";

// Goes after kSceneFunction and kSourceFunction. With a white _Color it is a plain copy, or the
// grading pass when GRADED is defined. The alpha of _Color is ignored and the output is opaque.
inline const char* kCopyFragment = R"(
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = vec4(Source(vUv) * _Color.rgb, 1.0); }
)";

// After kSceneFunction.
inline const char* kBrightFragment = R"(
precision mediump float;
in vec2 vUv;
uniform vec2 uTexel;
uniform float uThreshold;
out vec4 fragColor;
#ifdef MULTISAMPLED
// The 4×4 texels that the bilinear taps below average, one sample each: bloom is too soft to need all.
vec3 Block(vec2 uv) {
  ivec2 size = textureSize(_MainTex);
  ivec2 first = ivec2(floor(uv * vec2(size) - 1.5));
  vec3 c = vec3(0.0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) c += texelFetch(_MainTex, clamp(first + ivec2(x, y), ivec2(0), size - 1), 0).rgb;
  return c / 16.0;
}
#else
vec3 Block(vec2 uv) {
  vec3 c = texture(_MainTex, uv + uTexel * vec2(-1.0, -1.0)).rgb;
  c += texture(_MainTex, uv + uTexel * vec2(1.0, -1.0)).rgb;
  c += texture(_MainTex, uv + uTexel * vec2(-1.0, 1.0)).rgb;
  c += texture(_MainTex, uv + uTexel * vec2(1.0, 1.0)).rgb;
  return c * 0.25;
}
#endif
void main() {
  vec3 c = Block(vUv);
  float l = max(c.r, max(c.g, c.b));
  float knee = 0.25;
  float soft = clamp(l - uThreshold + knee, 0.0, 2.0 * knee);
  soft = soft * soft / (4.0 * knee + 1e-4);
  float w = max(soft, l - uThreshold) / max(l, 1e-4);
  fragColor = vec4(c * w, 1.0);
}
)";

// Radial speed lines over the image. _SpeedLinesRemap: how much of the noise becomes lines (1 = none);
// _SpeedLinesRadialScale: the clear radius around the centre (screen heights).
inline const char* kSpeedLinesFragment = R"(
uniform vec4 _SpeedLinesColor;
uniform float _SpeedLinesRemap;
uniform float _SpeedLinesRadialScale;
uniform float _SpeedLinesTiling;
uniform float _SpeedLinesAnimation;
uniform float _SpeedLinesPower;
uniform float uTime;
uniform vec2 uLinesAspect;
out vec4 fragColor;
float Hash(float n) { return fract(sin(n) * 43758.5453); }
float Noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  float n = i.x + i.y * 57.0;
  return mix(mix(Hash(n), Hash(n + 1.0), f.x), mix(Hash(n + 57.0), Hash(n + 58.0), f.x), f.y);
}
void main() {
  vec3 c = Source(vUv);
  vec2 d = (vUv - 0.5) * uLinesAspect * 2.0;
  float r = length(d);
  float a = atan(d.y, d.x) / 6.2831853 + 0.5;
  // Wrap-free angular noise: sample a circle so the seam at ±pi does not show.
  vec2 ring = vec2(cos(a * 6.2831853), sin(a * 6.2831853)) * _SpeedLinesTiling / 6.2831853;
  float n = Noise(ring + vec2(uTime * _SpeedLinesAnimation, -uTime * _SpeedLinesAnimation * 0.7));
  float lines = clamp((n - _SpeedLinesRemap) / max(1.0 - _SpeedLinesRemap, 1e-3), 0.0, 1.0);
  float mask = pow(clamp((r - _SpeedLinesRadialScale) / max(1.0 - _SpeedLinesRadialScale, 1e-3), 0.0, 1.0),
                   max(_SpeedLinesPower, 0.01));
  c = mix(c, _SpeedLinesColor.rgb, clamp(lines * mask * _SpeedLinesColor.a, 0.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)";

}  // namespace ridgeline::shaders
