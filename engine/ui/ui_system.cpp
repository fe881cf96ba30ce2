/*
 * Keeps the registered canvases, lays them out, finds what lies under a pointer and draws the
 * graphics. Canvases() sets the order that layout, drawing and hit tests share: drawing goes
 * through it forwards and Raycast backwards, so the graphic drawn last is hit first. Changing the
 * screen size or the margins lays everything out at once, and OnDraw does so again before it
 * draws.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cstdlib>

#include "engine/content/content.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

namespace {

// Depth first, parents before children, siblings in order; inactive objects end their branch.
void CollectGraphics(SceneObject& object, std::vector<Graphic*>& out) {
  if (!object.ActiveInHierarchy()) return;
  if (const RectTransform* rect = RectTransform::Of(object)) {
    for (Graphic* graphic : rect->Graphics()) {
      // A disabled graphic is left out by itself; the object's other graphics and its children are
      // still collected.
      if (graphic->Enabled()) out.push_back(graphic);
    }
  }
  const auto& children = object.transform().Children();
  for (size_t i = 0; i < children.size(); ++i) CollectGraphics(children[i]->object(), out);
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(&engine), events_(std::make_unique<EventSystem>(*this)) {
  if (const char* setting = std::getenv("TORNADO_SAFE_AREA")) {
    std::string error;
    // A failed parse leaves insets_ as it was, so a bad setting costs only a log line.
    if (!SafeAreaInsets::Parse(setting, insets_, error)) {
      log::Error("[UI] TORNADO_SAFE_AREA=\"" + std::string(setting) + "\": " + error + "; the whole screen is used");
    }
  }
  // Picks up canvases that were already active before this system existed.
  for (Canvas* canvas : engine.FindObjectsOfType<Canvas>()) {
    if (canvas->IsActiveAndEnabled()) Register(*canvas);
  }
}

UiSystem::~UiSystem() = default;

UiSystem* UiSystem::Find(const Engine& engine) { return engine.GetSystem<UiSystem>(); }

UiSystem& UiSystem::Of(const Engine& engine) {
  UiSystem* ui = Find(engine);
  if (ui == nullptr) throw ScriptError("[UI] the engine has no UiSystem (engine.AddSystem<engine::ui::UiSystem>)");
  return *ui;
}

void UiSystem::SetScreenSize(glm::ivec2 size) {
  // At least one pixel each way, so SafeRect never starts from an empty screen.
  screenSize_ = glm::max(size, glm::ivec2(1, 1));
  Layout();
}

void UiSystem::SetSafeAreaInsets(const SafeAreaInsets& insets) {
  insets_ = insets;
  Layout();
}

Rect UiSystem::SafeRect() const {
  const glm::vec2 screen(screenSize_);
  // Margins set in code do not pass through Parse, so negative, infinite and NaN values are
  // counted as 0 here.
  auto margin = [](float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; };
  // Always leaves at least one pixel: on a screen 1000 wide, a left margin of 1200 is cut to 999
  // and the width comes out as 1.
  const float left = std::min(margin(insets_.left), screen.x - 1.0f);
  const float bottom = std::min(margin(insets_.bottom), screen.y - 1.0f);
  const float width = std::max(screen.x - left - margin(insets_.right), 1.0f);
  const float height = std::max(screen.y - bottom - margin(insets_.top), 1.0f);
  return {left, bottom, width, height};
}

glm::vec2 UiSystem::DefaultReferenceResolution() const {
  if (const Content* content = Content::Find(*engine_)) {
    // A project resolution with a zero or negative side is ignored in favour of the built-in
    // default.
    const glm::vec2 r = content->Project().referenceResolution;
    if (r.x > 0.0f && r.y > 0.0f) return r;
  }
  return kDefaultReferenceResolution;
}

std::vector<Canvas*> UiSystem::Canvases() const {
  std::vector<Entry> entries;
  for (const Entry& e : canvases_) {
    // Canvases that are not root canvases get no entry of their own; their graphics are reached
    // through the object tree of the root above them.
    if (e.canvas->IsRootCanvas()) entries.push_back(e);
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->sortingOrder() != b.canvas->sortingOrder()) return a.canvas->sortingOrder() < b.canvas->sortingOrder();
    // Equal sorting orders fall back to registration order: canvases registered with orders 1, 0,
    // 0 come out as second, third, first.
    return a.order < b.order;
  });
  std::vector<Canvas*> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) out.push_back(e.canvas);
  return out;
}

void UiSystem::Layout() {
  for (Canvas* canvas : Canvases()) canvas->Refresh();
}

void UiSystem::InjectPointer(const PointerEvent& event) { injected_.push_back(event); }

std::vector<Graphic*> UiSystem::GraphicsInDrawOrder() const {
  std::vector<Graphic*> out;
  for (Canvas* canvas : Canvases()) CollectGraphics(canvas->object(), out);
  return out;
}

Graphic* UiSystem::Raycast(glm::vec2 screenPoint) const {
  const std::vector<Graphic*> graphics = GraphicsInDrawOrder();
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    Graphic* graphic = *it;
    // A graphic that is no raycast target lets the point through to whatever was drawn beneath it.
    if (!graphic->raycastTarget) continue;
    const RectTransform* rect = graphic->rectTransform();
    if (rect != nullptr && rect->ContainsScreenPoint(screenPoint)) return graphic;
  }
  return nullptr;
}

void UiSystem::Draw(render::OverlayBatch& overlay) {
  Layout();
  DrawLaidOut(overlay);
}

void UiSystem::DrawLaidOut(render::OverlayBatch& overlay) {
  const Content* content = Content::Find(*engine_);
  DrawContext context{overlay, content ? content->Root() : std::filesystem::path()};
  for (Graphic* graphic : GraphicsInDrawOrder()) {
    engine_->Guarded(*graphic, [&] { graphic->Draw(context); });
  }
}

void UiSystem::OnInput() {
  // Hit tests use the layout of the last frame's drawing, what the player saw.
  // Delivery may inject more (for the next frame): take this frame's batch first.
  std::vector<PointerEvent> batch;
  batch.swap(injected_);
  // Injected events are delivered before those of the Input system, and still arrive when the
  // engine has no Input.
  for (const PointerEvent& e : batch) events_->Process(e);
  if (const Input* input = engine_->GetSystem<Input>()) {
    const std::vector<PointerEvent> frame = input->PointerEvents();
    for (const PointerEvent& e : frame) events_->Process(e);
  }
}

void UiSystem::OnDraw() {
  // Runs even without an overlay to draw into, so positions and later hit tests stay current.
  Layout();
  if (overlay_ != nullptr) DrawLaidOut(*overlay_);
}

// Registering twice changes nothing. A canvas that was unregistered and comes back gets a new,
// higher number, so it then draws above others of the same sorting order.
void UiSystem::Register(Canvas& canvas) {
  for (const Entry& e : canvases_) {
    if (e.canvas == &canvas) return;
  }
  canvases_.push_back({&canvas, nextOrder_++});
}

void UiSystem::Unregister(Canvas& canvas) {
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [&](const Entry& e) { return e.canvas == &canvas; }),
                  canvases_.end());
}

}  // namespace engine::ui
