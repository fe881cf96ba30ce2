#pragma once
// The renderer's GLSL 330 core sources.

namespace engine::render::shaders {

// Lit, instanced meshes: per-instance model rows (locations 3-5) and colour (6).
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Blob shadows on the ground plane: a corner (location 0), per-instance centre and ellipse.
extern const char* const kBlobVertex;
extern const char* const kBlobFragment;
// The background gradient: one full-screen triangle at the far plane, no vertex buffer.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// World-space text labels: glyph quads in world space, colour and outline colour per vertex.
extern const char* const kLabelVertex;
extern const char* const kLabelFragment;
// The edge filter (fxaa): one full-screen triangle reading the scene's picture.
extern const char* const kEdgeFilterVertex;
extern const char* const kEdgeFilterFragment;
// The 2D overlay: pixel positions, texture coordinates, colour and outline colour per vertex.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace engine::render::shaders
