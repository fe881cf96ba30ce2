#include "engine/render/shaders.h"

namespace engine::render::shaders {

// Colours arrive in display space; lighting works on their squares (gamma 2, close to sRGB and
// cheap on a software rasteriser) and the result goes back through a square root.

const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iRow0;  // the model matrix's first three rows
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 local = vec4(aPosition, 1.0);
  vec3 world = vec3(dot(iRow0, local), dot(iRow1, local), dot(iRow2, local));
  // Inverse-transpose of a rotation-and-scale matrix: divide by the squared axis scales.
  vec3 scale2 = max(iRow0.xyz * iRow0.xyz + iRow1.xyz * iRow1.xyz + iRow2.xyz * iRow2.xyz, vec3(1e-12));
  vec3 n = aNormal / scale2;
  vNormal = vec3(dot(iRow0.xyz, n), dot(iRow1.xyz, n), dot(iRow2.xyz, n));
  vWorld = world;
  vUv = aUv;
  vColor = iColor;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec3 uLightDirection;  // towards the light, unit length
uniform vec3 uLightColor;      // linear, times intensity
uniform vec3 uSkyAmbient;      // linear
uniform vec3 uGroundAmbient;   // linear
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;             // start, 1 / (end - start)
uniform vec3 uStripes;         // strength, count around, turns from bottom to top
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 albedo = vColor.rgb * vColor.rgb;
  if (uStripes.x > 0.0) {
    // Thin streaks winding up the surface.
    float wave = sin(6.2831853 * (vUv.x * uStripes.y + vUv.y * uStripes.z));
    albedo *= 1.0 - uStripes.x * smoothstep(0.2, 1.0, wave);
  }
  vec3 toEye = normalize(uCameraPosition - vWorld);
  float diffuse = max(dot(n, uLightDirection), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  // A faint rim keeps silhouettes readable against the fog.
  float edge = 1.0 - max(dot(n, toEye), 0.0);
  float rim = edge * edge * edge * 0.18;
  vec3 lit = albedo * (ambient + uLightColor * diffuse) + rim * uSkyAmbient;
  vec3 color = sqrt(lit);
  float fog = clamp((length(vWorld - uCameraPosition) - uFog.x) * uFog.y, 0.0, 1.0);
  color = mix(color, uFogColor, fog);
  fragColor = vec4(color * vColor.a, vColor.a);
}
)";

const char* const kBlobVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;   // [-1, 1]^2
layout(location = 1) in vec4 iCentre;   // world centre on the ground, opacity
layout(location = 2) in vec4 iEllipse;  // 2x2 matrix (columns) from the unit disc to the ground's XZ
uniform mat4 uViewProjection;
out vec2 vCorner;
out float vOpacity;
out vec3 vWorld;
void main() {
  vec2 offset = mat2(iEllipse.xy, iEllipse.zw) * aCorner;
  vec3 world = iCentre.xyz + vec3(offset.x, 0.0, offset.y);
  vCorner = aCorner;
  vOpacity = iCentre.w;
  vWorld = world;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kBlobFragment = R"(#version 330 core
in vec2 vCorner;
in float vOpacity;
in vec3 vWorld;
uniform vec3 uShadowColor;
uniform vec3 uCameraPosition;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  float r = length(vCorner);
  float alpha = vOpacity * (1.0 - smoothstep(0.25, 1.0, r));
  float fog = clamp((length(vWorld - uCameraPosition) - uFog.x) * uFog.y, 0.0, 1.0);
  alpha *= 1.0 - fog;
  fragColor = vec4(uShadowColor * alpha, alpha);
}
)";

const char* const kSkyVertex = R"(#version 330 core
uniform vec3 uRight;    // camera right * tan(fov / 2) * aspect
uniform vec3 uUp;       // camera up * tan(fov / 2)
uniform vec3 uForward;  // camera forward
out vec3 vDirection;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  // The view ray is linear across the screen, so it interpolates exactly.
  vDirection = uForward + p.x * uRight + p.y * uUp;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
  float up = clamp(normalize(vDirection).y, 0.0, 1.0);
  fragColor = vec4(mix(uHorizon, uZenith, sqrt(up)), 1.0);
}
)";

const char* const kLabelVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;  // world
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec3 vWorld;
out vec4 vColor;
out vec4 vOutline;
void main() {
  vUv = aUv;
  vWorld = aPosition;
  vColor = aColor;
  vOutline = aOutline;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
const char* const kLabelFragment = R"(#version 330 core
in vec2 vUv;
in vec3 vWorld;
in vec4 vColor;
in vec4 vOutline;
uniform sampler2D uTexture;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  vec4 coverage = texture(uTexture, vUv);
  vec4 fill = vec4(vColor.rgb, 1.0) * vColor.a * coverage.r;
  vec4 outline = vec4(vOutline.rgb, 1.0) * vOutline.a * coverage.g;
  vec4 color = fill + outline * (1.0 - fill.a);
  float fog = clamp((length(vWorld - uCameraPosition) - uFog.x) * uFog.y, 0.0, 1.0);
  color.rgb = mix(color.rgb, uFogColor * color.a, fog);
  fragColor = color;
}
)";
const char* const kEdgeFilterVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Finds where brightness jumps between neighbours (an edge a triangle drew with hard pixel
// steps), tells whether the edge runs across or along, walks along it to its two ends, and
// samples the picture shifted towards the darker or lighter side by how far this pixel is from
// the nearer end: the steps of a nearly flat edge become a ramp. Flat areas are left alone.
const char* const kEdgeFilterFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;  // 1 / size
out vec4 fragColor;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
float Luma(vec2 uv) { return dot(texture(uScene, uv).rgb, kLuma); }
// The neighbourhood is read texel by texel, without filtering: cheaper on a software rasteriser.
float LumaAt(ivec2 p) { return dot(texelFetch(uScene, p, 0).rgb, kLuma); }
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(uScene, 0) - 1;
  vec4 centre = texelFetch(uScene, p, 0);
  float m = dot(centre.rgb, kLuma);
  ivec2 up = ivec2(0, p.y < last.y ? 1 : 0), down = ivec2(0, p.y > 0 ? -1 : 0);
  ivec2 right = ivec2(p.x < last.x ? 1 : 0, 0), left = ivec2(p.x > 0 ? -1 : 0, 0);
  float n = LumaAt(p + up);
  float s = LumaAt(p + down);
  float e = LumaAt(p + right);
  float w = LumaAt(p + left);
  float low = min(m, min(min(n, s), min(e, w)));
  float high = max(m, max(max(n, s), max(e, w)));
  float contrast = high - low;
  if (contrast < max(0.04, high * 0.15)) {
    fragColor = centre;
    return;
  }
  float ne = LumaAt(p + up + right);
  float sw = LumaAt(p + down + left);
  float nw = LumaAt(p + up + left);
  float se = LumaAt(p + down + right);
  // An edge running left to right changes most from south to north.
  float across = 2.0 * abs(n + s - 2.0 * m) + abs(ne + se - 2.0 * e) + abs(nw + sw - 2.0 * w);
  float along = 2.0 * abs(e + w - 2.0 * m) + abs(ne + nw - 2.0 * n) + abs(se + sw - 2.0 * s);
  bool horizontal = across >= along;
  float before = horizontal ? s : w;
  float after = horizontal ? n : e;
  float stepBefore = abs(before - m);
  float stepAfter = abs(after - m);
  vec2 normal = horizontal ? vec2(0.0, uTexel.y) : vec2(uTexel.x, 0.0);
  float other = after;
  if (stepBefore > stepAfter) {
    normal = -normal;
    other = before;
  }
  // Walk both ways along the line between this pixel and its neighbour across the edge.
  vec2 tangent = horizontal ? vec2(uTexel.x, 0.0) : vec2(0.0, uTexel.y);
  vec2 start = vUv + normal * 0.5;
  float edge = 0.5 * (m + other);
  float threshold = 0.25 * max(stepBefore, stepAfter);
  const float strides[8] = float[8](1.0, 1.0, 1.0, 1.5, 2.0, 2.0, 4.0, 8.0);
  vec2 forward = start, backward = start;
  float deltaForward = 0.0, deltaBackward = 0.0;
  bool forwardDone = false, backwardDone = false;
  for (int i = 0; i < 8; ++i) {
    if (!forwardDone) {
      forward += tangent * strides[i];
      deltaForward = Luma(forward) - edge;
      forwardDone = abs(deltaForward) >= threshold;
    }
    if (!backwardDone) {
      backward -= tangent * strides[i];
      deltaBackward = Luma(backward) - edge;
      backwardDone = abs(deltaBackward) >= threshold;
    }
    if (forwardDone && backwardDone) break;
  }
  float toForward = horizontal ? forward.x - vUv.x : forward.y - vUv.y;
  float toBackward = horizontal ? vUv.x - backward.x : vUv.y - backward.y;
  bool forwardNearer = toForward < toBackward;
  float nearest = min(toForward, toBackward);
  // Only the end where the edge turns towards this pixel's side bends it.
  bool centreBelow = m - edge < 0.0;
  bool bends = ((forwardNearer ? deltaForward : deltaBackward) < 0.0) != centreBelow;
  float shift = bends ? 0.5 - nearest / (toForward + toBackward) : 0.0;
  // Single-pixel detail (a thin line, a dot) blends with its neighbourhood instead.
  float average = (2.0 * (n + s + e + w) + ne + nw + se + sw) / 12.0;
  float detail = clamp(abs(average - m) / contrast, 0.0, 1.0);
  detail = smoothstep(0.0, 1.0, detail);
  shift = max(shift, detail * detail * 0.75);
  fragColor = texture(uScene, vUv + normal * shift);
}
)";

const char* const kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;  // pixels, origin bottom-left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kOverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
uniform sampler2D uTexture;
uniform int uText;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  if (uText == 1) {
    vec4 fill = vec4(vColor.rgb, 1.0) * vColor.a * t.r;
    vec4 outline = vec4(vOutline.rgb, 1.0) * vOutline.a * t.g;
    fragColor = fill + outline * (1.0 - fill.a);
  } else {
    fragColor = t * vec4(vColor.rgb * vColor.a, vColor.a);
  }
}
)";

}  // namespace engine::render::shaders
