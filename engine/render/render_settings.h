#pragma once
// RenderSettings: the scene-wide look of a frame: the sun, ambient light, fog, sky and the soft
// blob shadows under objects. Colours are in display (sRGB) space, components in [0, 1].

#include <glm/glm.hpp>

namespace engine::render {

struct DirectionalLight {
  // The direction the light travels (from the sun towards the ground); need not be unit length.
  glm::vec3 direction{-0.35f, -1.0f, 0.45f};
  glm::vec3 color{1.0f, 0.96f, 0.9f};
  float intensity = 0.9f;
};

// Hemisphere ambient: surfaces facing up get skyColor, facing down groundColor, blended between.
struct AmbientLight {
  glm::vec3 skyColor{0.58f, 0.63f, 0.72f};
  glm::vec3 groundColor{0.40f, 0.36f, 0.34f};
};

// Linear fog by distance from the camera: none before start, all fog colour from end on.
struct Fog {
  bool enabled = true;
  glm::vec3 color{0.80f, 0.87f, 0.95f};
  float start = 35.0f;
  float end = 140.0f;
};

// The background: a gradient from horizonColor at eye level up to zenithColor overhead; with
// gradient off the background is horizonColor alone. Fog usually matches horizonColor.
struct Sky {
  bool gradient = true;
  glm::vec3 zenithColor{0.42f, 0.64f, 0.92f};
  glm::vec3 horizonColor{0.80f, 0.87f, 0.95f};
};

// A dark soft ellipse on the ground plane under every item that casts a shadow, as wide as the
// item's footprint and fading as the item rises. Items whose centre is below the ground plane
// cast none (they are the ground).
struct BlobShadows {
  bool enabled = true;
  float groundHeight = 0.0f;  // world Y of the plane the shadows lie on
  glm::vec3 color{0.10f, 0.12f, 0.20f};
  float opacity = 0.45f;      // at rest on the ground
  float spread = 1.35f;       // ellipse size relative to the footprint
  float fadeHeight = 8.0f;    // height above the ground at which the shadow is gone
};

struct RenderSettings {
  // Smooth edges for the 3D scene (the overlay is drawn after, pixel-exact), one of:
  //   fxaa         an edge filter over the finished scene: one full-screen pass that finds the
  //                stairs of polygon edges and blends across them (2 ms and more at 540 x 960 on
  //                a software rasteriser, more where edges are many);
  //   msaaSamples  multisampling, 0 or 1 for none, else 2, 4 or 8: each sample is paid for in
  //                memory and fill on a software rasteriser. Ignored while fxaa is on.
  bool fxaa = false;
  int msaaSamples = 0;
  DirectionalLight light;
  AmbientLight ambient;
  Fog fog;
  Sky sky;
  BlobShadows shadows;
};

}  // namespace engine::render
