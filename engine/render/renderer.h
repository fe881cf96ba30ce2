#pragma once
// Renderer: draws one frame from what was submitted since the last: lit mesh instances
// (grouped by mesh and level of detail, one instanced draw call per group), soft blob shadows
// (one call), the sky, world-space text labels and the 2D overlay. Scene-independent: callers
// hand it a camera, settings and items every frame. Init, Submit*, RenderFrame and the
// screenshot calls need the window's GL context current.
//
//   Renderer renderer;
//   if (auto status = renderer.Init(); !status) ...
//   renderer.SetCamera(camera);                     // CameraMath: pose, field of view, clips
//   renderer.Settings().fog.end = 90.0f;            // light, ambient, fog, sky, shadows
//   renderer.Submit({renderer.Mesh(BuiltinMesh::Box), model, {1, 0, 0, 1}});
//   renderer.SubmitLabel({"x5", wallTransform, 0.8f});
//   renderer.Overlay().DrawText("Level 3", 40, {1, 1, 1, 1}, {0, 900, 540, 60});
//   renderer.RenderFrame(window.DrawableSize());
//   window.Present();

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/camera_math.h"
#include "engine/render/draw_item.h"
#include "engine/render/mesh_data.h"
#include "engine/render/render_settings.h"
#include "engine/render/screenshot.h"
#include "engine/render/status.h"

namespace engine::render {

class OverlayBatch;
class TextCache;

struct RendererSettings {
  std::string fontPath;      // empty: DejaVu Sans
  std::string boldFontPath;  // empty: DejaVu Sans Bold
};

struct MeshOptions {
  bool doubleSided = false;   // draw both faces (open meshes such as the funnel)
  float stripes = 0.0f;       // strength of spiral colour bands, 0 for none, up to 1
  float stripeCount = 9.0f;   // streaks around the mesh (u)
  float stripeTwist = 0.8f;   // turns of each streak from bottom to top (v)
};

// Counts of the last frame drawn.
struct RenderStats {
  int drawCalls = 0;
  int instances = 0;       // mesh instances drawn
  int culled = 0;          // mesh instances outside the view
  int shadowBlobs = 0;
  int labels = 0;
  int overlayQuads = 0;
  long long triangles = 0; // mesh triangles drawn
  double cpuMilliseconds = 0;  // time spent in RenderFrame on the CPU side
  // Where the frame's drawing went, in milliseconds. With a presenter the post, wait and
  // present parts are the frame before's (its post pass in AdvanceFrame or in RenderFrame).
  double submitMilliseconds = 0;   // from the frame's first Submit to RenderFrame
  double collectMilliseconds = 0;  // culling, levels of detail, shadow blobs, grouping
  double sceneMilliseconds = 0;    // handing the scene's draw calls to the GL
  double postMilliseconds = 0;     // the same for the resolve or edge filter and the overlay
  double waitMilliseconds = 0;     // for the rasteriser to finish the frame (only with MeasureParts)
  double presentMilliseconds = 0;  // in the presenter
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Builds shaders, the built-in meshes and the text cache. Fails with a message when no GL
  // context is current, a shader does not build or no font can be opened.
  [[nodiscard]] Status Init(const RendererSettings& settings = {});
  bool IsReady() const;

  MeshId Mesh(BuiltinMesh mesh) const;
  // Uploads a mesh of the caller's; it stays until RemoveMesh or the renderer goes. Fails (an
  // invalid id) for an empty mesh or an index past the vertices.
  MeshId AddMesh(const MeshData& mesh, const MeshOptions& options = {});
  // The same at up to three levels of detail, finest first: the renderer draws a coarser level
  // as the item gets smaller on screen (below about 110 and 36 pixels across).
  MeshId AddMesh(const std::vector<MeshData>& levels, const MeshOptions& options = {});
  // Built-in meshes cannot be removed; removing an unknown id does nothing.
  void RemoveMesh(MeshId mesh);
  void SetMeshOptions(MeshId mesh, const MeshOptions& options);

  RenderSettings& Settings();
  const RenderSettings& Settings() const;
  void SetCamera(const CameraMath& camera);
  const CameraMath& Camera() const;

  // Queues an item for the next RenderFrame. An item with an unknown mesh is dropped (and
  // logged once).
  void Submit(const DrawItem& item);
  void SubmitLabel(WorldLabel label);
  OverlayBatch& Overlay();
  TextCache& Text();

  // Draws everything queued into the framebuffer now bound (the window's), framebufferSize
  // pixels from its bottom-left corner, then empties the queues. The camera's pixel size is set
  // to framebufferSize. A zero size draws nothing.
  void RenderFrame(glm::ivec2 framebufferSize);
  const RenderStats& Stats() const;

  // Drawing one frame behind. With a presenter set (Window::Present, say), RenderFrame draws
  // the scene, hands it to the GL without waiting and returns: the frame's last steps (the
  // edge filter or the multisample resolve, then the overlay as it was at RenderFrame) and the
  // presenter wait. A software rasteriser then draws the scene on its own threads while the
  // caller runs the next frame. AdvanceFrame, called early in the next frame (before its game),
  // hands the last steps to the GL once the scene is drawn, without waiting for either, so that
  // they are drawn while the game runs; the next RenderFrame, once it has collected its own
  // items, hands them over if AdvanceFrame could not and calls the presenter, before it draws.
  // AdvanceFrame tells whether they are with the GL (true too when no frame is pending).
  // FinishFrame hands them over and presents at once; it does nothing when no frame is
  // pending. An empty presenter finishes the pending frame and goes back to drawing each frame
  // whole.
  void SetPresenter(std::function<void()> present);
  bool AdvanceFrame();
  void FinishFrame();
  bool FramePending() const;

  // With a presenter: a fence after each frame's last steps, waited for before the presenter,
  // so that the stats tell the wait for the rasteriser apart from the present. Off by default.
  void MeasureParts(bool on);

  // The last frame, read back; call after RenderFrame and before Window::Present (with a
  // presenter: from inside it).
  Image ReadPixels() const;
  [[nodiscard]] Status SaveScreenshot(const std::string& path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render
