#pragma once
// LevelBaseItem: the base of everything that belongs to a level (blocks, collectables). Its
// owner is the Level that built it; items report to the game through owner->owner, the
// level manager.
//
// Runs:    nothing of its own.
// Touches: nothing.
// Ends:    no routines, no tweens.
// Faults:  owner is empty until Level::init; an item made at run time keeps it empty, and
//          code that reports through it checks it first.

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class Level;

class LevelBaseItem : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<LevelBaseItem>& type);

  // Set by Level::init; not set in content.
  engine::Ref<Level> owner;
};

}  // namespace game
