#pragma once
// RenderSystem: the render module's part of the frame loop. It keeps the scene's active and
// enabled mesh renderers, world labels, lights and cameras in dense lists (each component
// enters in OnEnable and leaves in OnDisable, so drawing never walks the scene), and in OnDraw
// hands them to the Renderer: the main camera's pose and lens, its sky and fog, the first
// light, one draw item per renderer with its world matrix and colour, one label per world
// label; then it draws the frame (the 2D overlay included).
//
//   render::Renderer renderer;   // Init'ed with the window's GL context current
//   auto& ui = engine.AddSystem<engine::ui::UiSystem>(engine);       // draws into the overlay
//   auto& draw = engine.AddSystem<engine::RenderSystem>(engine, &renderer);  // after it
//   draw.SetScreenSize(window.DrawableSize());
//   engine.RunFrame(dt);         // draws; then window.Present() or renderer.SaveScreenshot()
//
// Add it after every system that draws into the overlay in its own OnDraw (the UI): the frame
// is drawn in this system's OnDraw. Without a renderer (headless) it keeps its lists, which
// Camera::Main and the cameras' pixel size use, and draws nothing. Components enabled before
// the system was added are taken up when it is made.
//
// Per frame it allocates nothing of its own: items go straight into the renderer's buffers.
// Main thread only.

#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/engine.h"
#include "engine/render/draw_item.h"
#include "engine/render/render_settings.h"

namespace engine {

namespace render {
class Renderer;
}

class Camera;
class DirectionalLight;
class Mesh;
class MeshRenderer;
class WorldLabel;

class RenderSystem final : public EngineSystem {
 public:
  // `renderer` (may be null) must outlive the system's last OnDraw.
  RenderSystem(Engine& engine, render::Renderer* renderer = nullptr);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The engine's RenderSystem, or null when none was added.
  static RenderSystem* Find(const Engine& engine);

  render::Renderer* renderer() const { return renderer_; }
  // The drawable size in pixels the frame is drawn at, and the cameras' pixel size
  // (Camera::kDefaultPixelSize until set); sizes below 1 are taken as 1.
  glm::ivec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(glm::ivec2 size);

  // The camera drawn through: Camera::Main, else the first enabled camera; null when none.
  Camera* ViewCamera() const;
  // The light used: the first enabled one, or null.
  DirectionalLight* Light() const;
  const std::vector<Camera*>& Cameras() const { return cameras_; }
  std::size_t RendererCount() const { return renderers_.size(); }
  std::size_t LabelCount() const { return labels_.size(); }

  // EngineSystem
  void OnDraw() override;

 private:
  friend class Camera;
  friend class DirectionalLight;
  friend class MeshRenderer;
  friend class WorldLabel;

  void Add(MeshRenderer& renderer);
  void Remove(MeshRenderer& renderer);
  void Add(WorldLabel& label);
  void Remove(WorldLabel& label);
  void Add(DirectionalLight& light);
  void Remove(DirectionalLight& light);
  void Add(Camera& camera);
  void Remove(Camera& camera);

  // The renderer's mesh for what a mesh renderer names (uploading a Mesh asset once).
  render::MeshId Resolve(MeshRenderer& renderer);
  void ApplyCamera(const Camera* camera);
  void ApplyLight(const DirectionalLight* light);

  Engine* engine_;
  render::Renderer* renderer_;
  glm::ivec2 screenSize_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<WorldLabel*> labels_;
  std::vector<DirectionalLight*> lights_;
  std::vector<Camera*> cameras_;
  // Mesh assets uploaded to the renderer; the asset is held so that its address stays its own.
  struct UploadedMesh {
    std::shared_ptr<const Mesh> asset;
    render::MeshId id;
  };
  std::unordered_map<const Mesh*, UploadedMesh> uploaded_;
  // The look of a scene without a light: the renderer's settings when the system was made.
  render::RenderSettings unlit_;
  bool warnedNoCamera_ = false;
};

}  // namespace engine
