/*
 * Starts the GameAnalytics library and reports the module finished within the same call, without
 * waiting for any callback.
 */
#include "sdk/gameanalytics/ga_initializer.h"

#include "engine/content/type_builder.h"
#include "platform/gameanalytics/game_analytics.h"

namespace tavo {

void GAInitializer::Describe(engine::TypeBuilder<GAInitializer>& type) { type.Base<BaseInitializer>(); }

void GAInitializer::InitStep() {
  platform::gameanalytics::GameAnalytics::Initialize();
  FinalizeInit();
}

}  // namespace tavo
