#pragma once
// FirebaseInitializer: the bootstrap module FirebaseWrapper (no dependencies). It has the
// Firebase library check its prerequisites on a worker thread and finishes when the answer
// comes back on the main thread, whether or not Firebase is usable:
//   status 0 (Available): creates the default app and logs
//       "[TAVO][FIR] Firebase Initialized! Crashlytics: True|False";
//   any other status: logs the error "Could not resolve all Firebase dependencies: <status>".
// A check that ends without a status fails inside the continuation (the library logs it): the
// module then never finishes and stays Pending.

#include <vector>

#include "engine/content/type_builder_fwd.h"
#include "sdk/common/base_initializer.h"

namespace platform::firebase {
class DependencyTask;
}

namespace tavo {

class FirebaseInitializer : public BaseInitializer {
 public:
  static void Describe(engine::TypeBuilder<FirebaseInitializer>& type);

  TavoModuleKey ModuleKey() const override { return TavoModuleKey::FirebaseWrapper; }
  std::vector<TavoModuleKey> ModuleDependencies() const override { return {}; }

 protected:
  // Logs "[TAVO][FIR] Initializing Firebase" and starts the check; the module stays Pending.
  void InitStep() override;

 private:
  // The check's continuation, on the main thread.
  void OnDependenciesChecked(const platform::firebase::DependencyTask& task);
};

}  // namespace tavo
