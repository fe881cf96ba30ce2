/*
 * Keeps a yes/no choice as an integer preference, going to the store on each call and caching
 * nothing.
 */
#include "game/core/motion_setting.h"

#include "engine/prefs/preferences.h"

namespace game {

bool MotionSetting::ReduceMotion(engine::Engine& engine) { return engine::Prefs(engine).GetInt(reduceMotionKey, 0) != 0; }

void MotionSetting::SetReduceMotion(engine::Engine& engine, bool reduce) {
  engine::Prefs(engine).SetInt(reduceMotionKey, reduce ? 1 : 0);
}

}  // namespace game
