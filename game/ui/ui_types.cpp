/*
 * Tells the engine about the game's UI components: RegisterUiTypes adds each class to the registry
 * it is handed and keeps no state of its own. The classes are named only as template arguments, so
 * a new component needs its header included here as well as its own AddComponent line.
 */
#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "game/core/game_types.h"
#include "game/ui/end_game_dialog.h"
#include "game/ui/fail_dialog.h"
#include "game/ui/game_hud.h"
#include "game/ui/hud_dialog.h"
#include "game/ui/level_start_dialog.h"
#include "game/ui/scene_transition.h"
#include "game/ui/settings_button.h"
#include "game/ui/settings_dialog.h"
#include "game/ui/success_dialog.h"
#include "game/ui/tab_controller.h"
#include "game/ui/ui_dialog.h"

namespace game {

void RegisterUiTypes(engine::TypeRegistry& registry) {
  registry.AddComponent<UIDialog>();
  registry.AddComponent<HUDDialog>();
  registry.AddComponent<LevelStartDialog>();
  registry.AddComponent<EndGameDialog>();
  registry.AddComponent<SuccessDialog>();
  registry.AddComponent<FailDialog>();
  registry.AddComponent<SceneTransition>();
  registry.AddComponent<SettingsDialog>();
  registry.AddComponent<SettingsButton>();
  registry.AddComponent<TabController>();
  registry.AddComponent<GameHud>();
}

}  // namespace game
