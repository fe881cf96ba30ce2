#include "sdk/firebase/firebase_initializer.h"

#include "engine/content/type_builder.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/text.h"
#include "platform/firebase/crashlytics.h"
#include "platform/firebase/dependency_status.h"
#include "platform/firebase/dependency_task.h"
#include "platform/firebase/firebase_app.h"

namespace tavo {

namespace firebase = platform::firebase;

void FirebaseInitializer::Describe(engine::TypeBuilder<FirebaseInitializer>& type) { type.Base<BaseInitializer>(); }

void FirebaseInitializer::InitStep() {
  engine::log::Info("[TAVO][FIR] Initializing Firebase");
  const firebase::DependencyTask check = firebase::FirebaseApp::CheckAndFixDependenciesAsync();
  // The library keeps the continuation until the check ends: it must not outlive the module.
  engine::Ref<FirebaseInitializer> self(this);
  firebase::ContinueWithOnMainThread(check, [self](const firebase::DependencyTask& task) {
    if (FirebaseInitializer* module = self.Get()) module->OnDependenciesChecked(task);
  });
}

void FirebaseInitializer::OnDependenciesChecked(const firebase::DependencyTask& task) {
  // Throws when the check ended without a status: the module then never finishes.
  const firebase::DependencyStatus status = task.Result();
  if (status != firebase::DependencyStatus::Available) {
    engine::log::Error(engine::Format("Could not resolve all Firebase dependencies: {0}", status));
  } else {
    firebase::FirebaseApp::DefaultInstance();  // creates the default app; nothing keeps it here
    const bool crashlytics = firebase::Crashlytics::IsCrashlyticsCollectionEnabled();
    engine::log::Info(engine::Format("[TAVO][FIR] Firebase Initialized! Crashlytics: {0}", crashlytics));
  }
  FinalizeInit();
}

}  // namespace tavo
