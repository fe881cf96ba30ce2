#pragma once
// The safe area: the part of the screen that no notch, rounded corner or home indicator covers.
//
// SafeAreaInsets are the screen's unsafe margins in pixels; the UiSystem keeps the current
// ones (none on desktop, so the safe area is the whole window). To try a layout as a notched
// phone shows it, set them in code or through the environment when the UiSystem is made:
//   TORNADO_SAFE_AREA="top=132,bottom=102"        (keys: left, right, top, bottom)
//
// SafeArea is a component on a RectTransform directly under a full-screen rectangle (the
// canvas): at every layout it sets its anchors to the safe part of its parent and its anchored
// position and sizeDelta to zero, so what lies under it stays clear of the margins.

#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine::ui {

class RectTransform;

struct SafeAreaInsets {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;

  // "top=132,bottom=102": comma-separated key=value pairs, keys left, right, top and bottom,
  // values non-negative pixels; the keys left out are 0. False with `error` saying which part
  // is wrong, `out` untouched.
  [[nodiscard]] static bool Parse(std::string_view text, SafeAreaInsets& out, std::string& error);
  friend bool operator==(const SafeAreaInsets&, const SafeAreaInsets&) = default;
};

class SafeArea : public Component {
 public:
  void OnEnable() override;

 private:
  friend class RectTransform;
  // Sets the rectangle's anchors to the safe part of its parent's rectangle.
  void Fit(RectTransform& rect) const;
};

}  // namespace engine::ui
