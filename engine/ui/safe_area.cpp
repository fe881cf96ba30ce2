/*
 * Reads screen margins from text and fits a rectangle to the part of the screen inside them. Fit
 * is called from RectTransform::ApplyLayout, so it changes only the layout fields and leaves
 * moving the transform to that caller. The margins reach it through UiSystem::SafeRect, in screen
 * pixels, and are turned into fractions of the parent's rectangle.
 */
#include "engine/ui/safe_area.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}
}  // namespace

// Cuts the text at each comma and collects values in a local copy, so an error halfway leaves
// `out` as it was. Blank text succeeds with four zeros. A repeated key keeps its last value, and a
// trailing comma fails because the empty part after it has no equals sign.
bool SafeAreaInsets::Parse(std::string_view text, SafeAreaInsets& out, std::string& error) {
  SafeAreaInsets parsed;
  text = Trim(text);
  if (text.empty()) {
    out = parsed;
    return true;
  }
  while (true) {
    const size_t comma = text.find(',');
    const std::string_view part = Trim(text.substr(0, comma));
    const size_t equals = part.find('=');
    if (equals == std::string_view::npos) {
      error = fmt::format("\"{}\" is not key=value (expected e.g. \"top=132,bottom=102\")", part);
      return false;
    }
    const std::string_view key = Trim(part.substr(0, equals));
    const std::string_view valueText = Trim(part.substr(equals + 1));
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(valueText.data(), valueText.data() + valueText.size(), value);
    // from_chars stops at the first character it cannot use, so comparing `end` refuses "12px"; it
    // also accepts "inf" and "nan", which the isfinite test turns away.
    if (ec != std::errc() || end != valueText.data() + valueText.size() || !std::isfinite(value) || value < 0.0f) {
      error = fmt::format("the value of \"{}\" is \"{}\", expected a number of pixels, 0 or more", key, valueText);
      return false;
    }
    if (key == "left") {
      parsed.left = value;
    } else if (key == "right") {
      parsed.right = value;
    } else if (key == "top") {
      parsed.top = value;
    } else if (key == "bottom") {
      parsed.bottom = value;
    } else {
      error = fmt::format("unknown key \"{}\" (expected left, right, top or bottom)", key);
      return false;
    }
    if (comma == std::string_view::npos) break;
    text = text.substr(comma + 1);
  }
  out = parsed;
  return true;
}

void SafeArea::OnEnable() {
  if (auto* rect = GetComponent<RectTransform>()) rect->LayoutSubtree();
}

void SafeArea::Fit(RectTransform& rect) const {
  const UiSystem* ui = UiSystem::Find(engine());
  const Rect safe = ui ? ui->SafeRect()
                       : Rect{0.0f, 0.0f, static_cast<float>(UiSystem::kDefaultScreenSize.x),
                              static_cast<float>(UiSystem::kDefaultScreenSize.y)};
  glm::vec2 anchorMin{0.0f, 0.0f};
  glm::vec2 anchorMax{1.0f, 1.0f};
  const Transform* parent = transform().Parent();
  const Rect parentRect = rect.ParentRect();
  // Without a parent, or with one of no area, the division below has no meaning, so the anchors
  // stay at 0 and 1, the full stretch.
  if (parent != nullptr && parentRect.width > 0.0f && parentRect.height > 0.0f) {
    const glm::vec3 low = parent->InverseTransformPoint({safe.x, safe.y, 0.0f});
    const glm::vec3 high = parent->InverseTransformPoint({safe.x + safe.width, safe.y + safe.height, 0.0f});
    anchorMin = (glm::vec2(low) - parentRect.min()) / parentRect.size();
    // On a 1000 x 2000 screen with a top margin of 100, the safe top is y 1900. Under an unscaled
    // canvas centred at (500, 1000) that is local 900, and (900 + 1000) / 2000 gives an upper
    // anchor of 0.95.
    anchorMax = (glm::vec2(high) - parentRect.min()) / parentRect.size();
  }
  // The fields are written directly because the setters lay out again, which would call Fit from
  // within itself without end.
  rect.anchorMin_ = anchorMin;
  rect.anchorMax_ = anchorMax;
  rect.anchoredPosition_ = {0.0f, 0.0f};
  rect.sizeDelta_ = {0.0f, 0.0f};
}

}  // namespace engine::ui
