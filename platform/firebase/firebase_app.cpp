#include "platform/firebase/firebase_app.h"

#include <nlohmann/json.hpp>

#include "platform/common/call_recorder.h"
#include "platform/common/service_runtime.h"
#include "platform/firebase/dependency_check.h"
#include "platform/firebase/firebase_stand_in.h"
#include "platform/firebase/firebase_state.h"

namespace platform::firebase {

DependencyTask FirebaseApp::CheckAndFixDependenciesAsync() {
  Recorder().RecordCall("CheckAndFixDependenciesAsync", Json::object());
  const FirebaseSettings settings = Settings();
  auto check = std::make_shared<detail::DependencyCheck>();
  // The worker finds the status; the main thread makes it known once the configured frames
  // have passed, so the frame on which the check completes does not depend on thread timing.
  check->worker = std::jthread([found = &check->found, status = settings.dependencyStatus] { *found = status; });
  DeliverOnMainThread(settings.checkDelayFrames, [check] { detail::CompleteCheck(check); });
  return DependencyTask(check);
}

FirebaseApp& FirebaseApp::DefaultInstance() {
  static FirebaseApp app;
  bool& created = detail::DefaultAppCreated();
  Recorder().RecordCall("DefaultInstance", Json{{"created", !created}});
  created = true;
  return app;
}

}  // namespace platform::firebase
