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

// With STRIPES defined (after the version line) it draws the spiral bands; the renderer keeps a
// program without them for every mesh that has none, since a software rasteriser evaluates
// both sides of a branch and would pay the bands' sine on every pixel.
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
#ifdef STRIPES
  // Thin streaks winding up the surface.
  float wave = sin(6.2831853 * (vUv.x * uStripes.y + vUv.y * uStripes.z));
  albedo *= 1.0 - uStripes.x * smoothstep(0.2, 1.0, wave);
#endif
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
// Reads the brightness at the four corners of this pixel (each one filtered read, the mean of
// the four pixels around that corner); where they differ little the pixel stays as it is. Else
// the corners' differences give the direction the edge runs in, and the pixel becomes the mean
// of two reads along that direction, reaching up to two pixels each way, or half of that and
// half itself where the mean overshoots the neighbourhood's brightness (a thin line or a
// corner). A software rasteriser runs both sides of a branch for a block of pixels, so every
// pixel pays for every read: seven, one of them unfiltered.
const char* const kEdgeFilterFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;  // 1 / size
out vec4 fragColor;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
float Luma(vec2 uv) { return dot(texture(uScene, uv).rgb, kLuma); }
void main() {
  vec4 centre = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0);
  float m = dot(centre.rgb, kLuma);
  vec2 toCorner = 0.5 * uTexel;
  float nw = Luma(vUv + vec2(-toCorner.x, toCorner.y));
  float ne = Luma(vUv + toCorner);
  float sw = Luma(vUv - toCorner);
  float se = Luma(vUv + vec2(toCorner.x, -toCorner.y));
  float low = min(m, min(min(nw, ne), min(sw, se)));
  float high = max(m, max(max(nw, ne), max(sw, se)));
  if (high - low < max(0.03, high * 0.12)) {
    fragColor = centre;
    return;
  }
  // Along the edge: one running left to right changes from south to north, so it gets a mostly
  // sideways direction, scaled so that its shorter component is about one pixel.
  vec2 along = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
  float soften = max((nw + ne + sw + se) * 0.03125, 0.0078125);
  along *= 1.0 / (min(abs(along.x), abs(along.y)) + soften);
  along = clamp(along, -8.0, 8.0) * uTexel;
  vec4 pair = 0.5 * (texture(uScene, vUv - along * 0.25) + texture(uScene, vUv + along * 0.25));
  float pairLuma = dot(pair.rgb, kLuma);
  fragColor = pairLuma < low || pairLuma > high ? 0.5 * (pair + centre) : pair;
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
