#pragma once
// ListSlot: a component's place in a system's dense list of components (the render system's
// renderers, labels, lights and cameras; the camera system's virtual cameras). A copy of the
// component is in no list yet, so copying a slot gives an empty one.

namespace engine::detail {

struct ListSlot {
  int index = -1;  // -1: not listed

  ListSlot() = default;
  ListSlot(const ListSlot&) {}
  ListSlot& operator=(const ListSlot&) { return *this; }
  bool Listed() const { return index >= 0; }
};

}  // namespace engine::detail
