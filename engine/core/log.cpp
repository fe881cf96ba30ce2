/*
 * Builds one record for each logged line and, under a single process-wide mutex, writes it to the
 * console and then to the registered sinks in the order they were added. The console is a flag in
 * the shared state, not an entry in the sink list. CaptureLog puts a recording sink of its own
 * into that list and reads it back under the same mutex, so a test can look at its lines while
 * other threads log.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <fstream>

#include "engine/core/object.h"

namespace engine {
namespace {

struct LogState {
  // Recursive because sinks run with the lock held: one that logs, or adds or removes a sink,
  // locks again on the same thread.
  std::recursive_mutex mutex;
  std::vector<std::shared_ptr<LogSink>> sinks;
  bool console = true;
};

// Built on first use, so logging from another file's static initialiser finds it ready.
LogState& State() {
  static LogState state;
  return state;
}

class FileSink final : public LogSink {
 public:
  explicit FileSink(std::ofstream file) : file_(std::move(file)) {}
  void Write(const LogRecord& record) override {
    file_ << '[' << ToText(record.level) << "] " << record.text;
    if (!record.context.empty()) file_ << "  <" << record.context << '>';
    file_ << '\n';
    // Flushed after each line so that the file is up to date even if the process dies soon after.
    file_.flush();
  }

 private:
  std::ofstream file_;
};

}  // namespace

const char* ToText(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

namespace log {

void Write(LogLevel level, std::string_view text, const Object* context) {
  LogRecord record{level, std::string(text), context ? context->DisplayName() : std::string()};
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (state.console) {
    FILE* out = level == LogLevel::Info ? stdout : stderr;
    if (record.context.empty()) {
      std::fprintf(out, "%s\n", record.text.c_str());
    } else {
      std::fprintf(out, "%s  <%s>\n", record.text.c_str(), record.context.c_str());
    }
    std::fflush(out);
  }
  // Copy so that a sink may add or remove sinks while it writes.
  auto sinks = state.sinks;
  // A sink removed during this loop is kept alive by the copy and still gets this record; one
  // added meanwhile starts with the next.
  for (auto& sink : sinks) sink->Write(record);
}

void Info(std::string_view text, const Object* context) { Write(LogLevel::Info, text, context); }
void Warning(std::string_view text, const Object* context) { Write(LogLevel::Warning, text, context); }
void Error(std::string_view text, const Object* context) { Write(LogLevel::Error, text, context); }

void AddSink(std::shared_ptr<LogSink> sink) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.sinks.push_back(std::move(sink));
}

void RemoveSink(const std::shared_ptr<LogSink>& sink) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Drops every entry of this sink, so one that was added twice is gone after one call.
  std::erase(state.sinks, sink);
}

void SetConsoleEnabled(bool enabled) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.console = enabled;
}

bool AddFileSink(const std::string& path) {
  std::ofstream file(path, std::ios::app);
  if (!file) return false;
  AddSink(std::make_shared<FileSink>(std::move(file)));
  return true;
}

}  // namespace log

class CaptureLog::Sink final : public LogSink {
 public:
  void Write(const LogRecord& record) override { records.push_back(record); }
  std::vector<LogRecord> records;
};

CaptureLog::CaptureLog(bool keepConsole) : sink_(std::make_shared<Sink>()) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Only the capture that switched the console off switches it back on: a nested one finds it off
  // already, leaves restoreConsole_ false and so does not unmute the outer one when it ends.
  if (!keepConsole && state.console) {
    state.console = false;
    restoreConsole_ = true;
  }
  state.sinks.push_back(sink_);
}

CaptureLog::~CaptureLog() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  std::erase(state.sinks, std::static_pointer_cast<LogSink>(sink_));
  if (restoreConsole_) state.console = true;
}

std::vector<LogRecord> CaptureLog::Records() const {
  std::lock_guard lock(State().mutex);
  return sink_->records;
}

std::vector<std::string> CaptureLog::Lines() const {
  std::lock_guard lock(State().mutex);
  std::vector<std::string> lines;
  for (auto& r : sink_->records) lines.push_back(r.text);
  return lines;
}

std::vector<std::string> CaptureLog::Lines(LogLevel level) const {
  std::lock_guard lock(State().mutex);
  std::vector<std::string> lines;
  for (auto& r : sink_->records)
    if (r.level == level) lines.push_back(r.text);
  return lines;
}

// An empty fragment is found in every text, so this then tells whether anything was recorded.
bool CaptureLog::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

size_t CaptureLog::Count(std::string_view fragment) const {
  std::lock_guard lock(State().mutex);
  size_t n = 0;
  for (auto& r : sink_->records)
    if (r.text.find(fragment) != std::string::npos) ++n;
  return n;
}

void CaptureLog::Clear() {
  std::lock_guard lock(State().mutex);
  sink_->records.clear();
}

}  // namespace engine
