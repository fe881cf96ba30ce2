#pragma once
// ScopedEnvironment: saves environment variables when made and puts them back when destroyed,
// so a test may set or unset them freely.

#include <cstdlib>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

namespace tests {

class ScopedEnvironment {
 public:
  ScopedEnvironment(std::initializer_list<const char*> names, bool unsetNow = false) {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
      if (unsetNow) unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace tests
