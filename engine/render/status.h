#pragma once
// Status: the outcome of render work that can fail (opening a window, compiling shaders,
// writing a screenshot). An error carries a message that names what failed and why.

#include <string>
#include <utility>

namespace engine::render {

class [[nodiscard]] Status {
 public:
  static Status Ok() { return Status(); }
  static Status Failure(std::string message) { return Status(std::move(message)); }

  bool IsOk() const { return !failed_; }
  explicit operator bool() const { return IsOk(); }
  // Empty when the work succeeded.
  const std::string& Message() const { return message_; }

 private:
  Status() = default;
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}

  bool failed_ = false;
  std::string message_;
};

}  // namespace engine::render
