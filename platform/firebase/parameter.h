#pragma once
// Parameter: one named text parameter of a Firebase Analytics event.

#include <string>
#include <utility>

namespace platform::firebase {

class Parameter {
 public:
  Parameter(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}
  const std::string& Name() const { return name_; }
  const std::string& Value() const { return value_; }

 private:
  std::string name_;
  std::string value_;
};

}  // namespace platform::firebase
