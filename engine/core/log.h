#pragma once
// The engine's log: info, warning and error lines, each with an optional context object.
// Lines go to every registered sink: the console (on by default), a file, and the capture
// sink that tests use to check exact lines.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogRecord {
  LogLevel level = LogLevel::Info;
  std::string text;     // the line itself, exactly as the caller wrote it
  std::string context;  // "name (Type)" of the context object, or empty
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  // Called under the log's lock, from whichever thread logged.
  virtual void Write(const LogRecord& record) = 0;
};

namespace log {
void Info(std::string_view text, const Object* context = nullptr);
void Warning(std::string_view text, const Object* context = nullptr);
void Error(std::string_view text, const Object* context = nullptr);
void Write(LogLevel level, std::string_view text, const Object* context = nullptr);

void AddSink(std::shared_ptr<LogSink> sink);
void RemoveSink(const std::shared_ptr<LogSink>& sink);
// Switches the console sink on or off (on at start-up).
void SetConsoleEnabled(bool enabled);
// Adds a sink that appends every line to the file; false when the file cannot be opened.
[[nodiscard]] bool AddFileSink(const std::string& path);
}  // namespace log

const char* ToText(LogLevel level);

// Records every line while it lives; mutes the console unless told otherwise.
// Tests use it to check the exact lines a behaviour logs.
class CaptureLog {
 public:
  explicit CaptureLog(bool keepConsole = false);
  ~CaptureLog();
  CaptureLog(const CaptureLog&) = delete;
  CaptureLog& operator=(const CaptureLog&) = delete;

  std::vector<LogRecord> Records() const;
  // The texts of the recorded lines, optionally of one level only.
  std::vector<std::string> Lines() const;
  std::vector<std::string> Lines(LogLevel level) const;
  bool Contains(std::string_view fragment) const;
  size_t Count(std::string_view fragment) const;
  void Clear();

 private:
  class Sink;
  std::shared_ptr<Sink> sink_;
  bool restoreConsole_ = false;
};

}  // namespace engine
