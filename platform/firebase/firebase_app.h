#pragma once
// FirebaseApp: the Firebase library's entry point, reached through static calls.

#include "platform/firebase/dependency_task.h"

namespace platform::firebase {

class FirebaseApp {
 public:
  // Starts the check (and fix) of the library's prerequisites on a worker thread; the task
  // completes later on the main thread (see dependency_task.h).
  static DependencyTask CheckAndFixDependenciesAsync();
  // Creates the default app on the first call, returns it afterwards.
  static FirebaseApp& DefaultInstance();

  FirebaseApp(const FirebaseApp&) = delete;
  FirebaseApp& operator=(const FirebaseApp&) = delete;

 private:
  FirebaseApp() = default;
};

}  // namespace platform::firebase
