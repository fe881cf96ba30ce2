/*
 * Keeps the lists of drawable components and, once a frame, turns them into calls on the renderer.
 * Components enter and leave through Add and Remove, and the constructor takes in those enabled
 * before it ran. OnDraw first copies the chosen camera's and light's values into the renderer's
 * settings, then submits meshes and labels, and calls RenderFrame last because that consumes what
 * was submitted. Mesh ids are looked up on first use by Resolve and kept with the component, so
 * later frames skip the lookup.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/world_label.h"

namespace engine {

namespace {

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

RenderSystem::RenderSystem(Engine& engine, render::Renderer* renderer)
    : engine_(&engine), renderer_(renderer), screenSize_(Camera::kDefaultPixelSize) {
  // Copied before a light is applied, because ApplyLight overwrites the renderer's settings in
  // place and needs these values to go back to.
  if (renderer_ != nullptr) unlit_ = renderer_->Settings();
  // Components enabled before the system existed: the system is registered only after this
  // constructor returns, so they could not enter on their own.
  for (Camera* c : engine.FindObjectsOfType<Camera>()) {
    if (c->IsActiveAndEnabled()) Add(*c);
  }
  for (DirectionalLight* l : engine.FindObjectsOfType<DirectionalLight>()) {
    if (l->IsActiveAndEnabled()) Add(*l);
  }
  for (MeshRenderer* m : engine.FindObjectsOfType<MeshRenderer>()) {
    if (m->IsActiveAndEnabled()) Add(*m);
  }
  for (WorldLabel* w : engine.FindObjectsOfType<WorldLabel>()) {
    if (w->IsActiveAndEnabled()) Add(*w);
  }
}

RenderSystem::~RenderSystem() {
  // Components that outlive the system (none should) must not point into its lists.
  for (MeshRenderer* m : renderers_) m->slot_->index = -1;
  for (WorldLabel* w : labels_) w->slot_->index = -1;
  for (DirectionalLight* l : lights_) l->slot_->index = -1;
  for (Camera* c : cameras_) c->slot_->index = -1;
}

RenderSystem* RenderSystem::Find(const Engine& engine) { return engine.GetSystem<RenderSystem>(); }

// Each axis is clamped on its own, so 0 x 720 becomes 1 x 720 and RenderFrame does not take its
// empty-size path.
void RenderSystem::SetScreenSize(glm::ivec2 size) { screenSize_ = glm::max(size, glm::ivec2(1)); }

// With several cameras tagged MainCamera, the one earliest in the list wins.
Camera* RenderSystem::ViewCamera() const {
  for (Camera* c : cameras_) {
    if (c->object().CompareTag("MainCamera")) return c;
  }
  return cameras_.empty() ? nullptr : cameras_.front();
}

DirectionalLight* RenderSystem::Light() const { return lights_.empty() ? nullptr : lights_.front(); }

void RenderSystem::Add(MeshRenderer& renderer) { detail::AddToList(renderers_, renderer, renderer.slot_); }
// Order is free to change here: Collect groups opaque instances by mesh and sorts transparent ones
// by depth.
void RenderSystem::Remove(MeshRenderer& renderer) {
  detail::RemoveSwappingLast(renderers_, renderer, renderer.slot_, &MeshRenderer::slot_);
}
void RenderSystem::Add(WorldLabel& label) { detail::AddToList(labels_, label, label.slot_); }
// Labels are blended in list order without a depth sort, so a changed order would change which of
// two overlapping labels lies on top.
void RenderSystem::Remove(WorldLabel& label) { detail::RemoveKeepingOrder(labels_, label, label.slot_, &WorldLabel::slot_); }
void RenderSystem::Add(DirectionalLight& light) { detail::AddToList(lights_, light, light.slot_); }
// Light() takes the front entry, so order decides which light takes over when the first one
// leaves.
void RenderSystem::Remove(DirectionalLight& light) {
  detail::RemoveKeepingOrder(lights_, light, light.slot_, &DirectionalLight::slot_);
}
void RenderSystem::Add(Camera& camera) { detail::AddToList(cameras_, camera, camera.slot_); }
void RenderSystem::Remove(Camera& camera) { detail::RemoveKeepingOrder(cameras_, camera, camera.slot_, &Camera::slot_); }

// Needs a ready renderer: Mesh and AddMesh return an empty id before Init, and that id would be
// kept because resolved is set first. OnDraw checks this before calling.
render::MeshId RenderSystem::Resolve(MeshRenderer& renderer) {
  renderer.meshId_->resolved = true;
  const MeshSource& source = renderer.mesh_;
  if (!source.asset) return renderer.meshId_->id = renderer_->Mesh(source.builtin);
  auto it = uploaded_.find(source.asset.get());
  if (it == uploaded_.end()) {
    render::MeshOptions options;
    options.doubleSided = source.asset->doubleSided;
    options.stripes = std::clamp(source.asset->stripes, 0.0f, 1.0f);
    const render::MeshId id = renderer_->AddMesh(source.asset->Data(), options);
    if (!id) log::Error("[RENDER] A Mesh asset could not be uploaded; its renderers draw nothing", &renderer);
    // Stored even when the upload failed, so other renderers of the same asset get the empty id
    // without a second upload or log line.
    it = uploaded_.emplace(source.asset.get(), UploadedMesh{source.asset, id}).first;
  }
  return renderer.meshId_->id = it->second.id;
}

void RenderSystem::ApplyCamera(const Camera* camera) {
  render::RenderSettings& settings = renderer_->Settings();
  if (camera == nullptr) {
    if (!warnedNoCamera_) {
      log::Warning("[RENDER] The scene has no active and enabled Camera; drawing from the renderer's default view");
      warnedNoCamera_ = true;
    }
    return;
  }
  // Cleared so that losing the camera again later logs again.
  warnedNoCamera_ = false;
  renderer_->SetCamera(camera->Math());
  settings.sky.gradient = camera->skyGradient;
  settings.sky.horizonColor = Rgb(camera->backgroundColor);
  settings.sky.zenithColor = Rgb(camera->skyColor);
  settings.fog.enabled = camera->fog;
  // Fog and horizon share one colour, so distant meshes fade into the sky's lower edge.
  settings.fog.color = Rgb(camera->backgroundColor);
  settings.fog.start = camera->fogStart;
  settings.fog.end = camera->fogEnd;
}

void RenderSystem::ApplyLight(const DirectionalLight* light) {
  render::RenderSettings& settings = renderer_->Settings();
  if (light == nullptr) {
    // Puts back exactly the fields the lit branch below writes; the other shadow settings, such as
    // colour and spread, are touched by neither branch.
    settings.light = unlit_.light;
    settings.ambient = unlit_.ambient;
    settings.shadows.enabled = unlit_.shadows.enabled;
    settings.shadows.opacity = unlit_.shadows.opacity;
    return;
  }
  settings.light.direction = light->Direction();
  settings.light.color = Rgb(light->color);
  settings.light.intensity = std::max(light->intensity, 0.0f);
  settings.ambient.skyColor = Rgb(light->ambientSkyColor);
  settings.ambient.groundColor = Rgb(light->ambientGroundColor);
  settings.shadows.enabled = light->shadows;
  settings.shadows.opacity = std::clamp(light->shadowStrength, 0.0f, 1.0f);
}

void RenderSystem::OnDraw() {
  if (renderer_ == nullptr || !renderer_->IsReady()) return;
  render::Renderer& renderer = *renderer_;
  // The frame before's last steps, if its scene is drawn by now: the rasteriser draws them
  // while this frame is handed over.
  renderer.AdvanceFrame();
  ApplyCamera(ViewCamera());
  ApplyLight(Light());

  for (MeshRenderer* mesh : renderers_) {
    const render::MeshId id = mesh->meshId_->resolved ? mesh->meshId_->id : Resolve(*mesh);
    // An empty id means the mesh could not be made; submitting it would trigger the renderer's
    // bad-mesh error.
    if (!id) continue;
    const Color color = mesh->DrawColor();
    renderer.Submit(render::DrawItem{id, mesh->transform().LocalToWorldMatrix(), color.ToVec4(), mesh->castShadows});
  }
  for (WorldLabel* label : labels_) {
    if (label->text_.empty()) continue;
    render::WorldLabel item;
    item.text = label->text_;
    item.transform = label->transform().LocalToWorldMatrix();
    item.lineHeight = label->size;
    item.style.pixelSize = std::clamp(label->resolution, 4, 512);
    item.style.color = label->color.ToVec4();
    item.style.bold = label->bold;
    item.style.outlineWidth = std::max(label->outlineWidth, 0);
    item.style.outlineColor = label->outlineColor.ToVec4();
    item.alignment = label->alignment_;
    renderer.SubmitLabel(std::move(item));
  }
  renderer.RenderFrame(screenSize_);
}

}  // namespace engine
