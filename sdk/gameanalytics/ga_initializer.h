#pragma once
// GAInitializer: the GameAnalytics bootstrap module, under the key Custom. It depends on the
// consent module, so the bootstrap starts it only once consent has finished; it then
// initializes the GameAnalytics library and finishes inside its start call.

#include <vector>

#include "engine/content/type_builder_fwd.h"
#include "sdk/common/base_initializer.h"

namespace tavo {

class GAInitializer : public BaseInitializer {
 public:
  static void Describe(engine::TypeBuilder<GAInitializer>& type);

  TavoModuleKey ModuleKey() const override { return TavoModuleKey::Custom; }
  std::vector<TavoModuleKey> ModuleDependencies() const override { return {TavoModuleKey::ConsentInitializer}; }

 protected:
  void InitStep() override;
};

}  // namespace tavo
