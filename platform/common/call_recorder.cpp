/*
 * Turns each recorded call or callback into one JSON line, kept in memory and, while a file is
 * open, appended to it. Both kinds go through Append, which numbers the line, rotates a full file
 * and falls back to memory alone when writing fails. One mutex guards the lines, the counters and
 * the file. Open and Rotate do not take it themselves, so their callers must already hold it.
 */
#include "platform/common/call_recorder.h"

#include <charconv>
#include <fstream>
#include <mutex>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "platform/common/service_runtime.h"

namespace platform {

struct CallRecorder::Impl {
  std::string service;
  // Mutable so that the const readers can lock it too.
  mutable std::mutex mutex;
  std::vector<Json> lines;
  int64_t nextSeq = 1;
  int64_t launch = 0;
  std::ofstream file;
  std::filesystem::path filePath;
  std::uintmax_t maxFileBytes = kDefaultMaxFileBytes;
  std::uintmax_t fileBytes = 0;  // what the open file holds

  // Opens filePath for appending; logs and returns false when it cannot.
  bool Open();
  // Moves the full file aside to "<name>.1.jsonl" and starts an empty one.
  void Rotate();
};

namespace {
// Puts ".1" before the extension: appsflyer.jsonl becomes appsflyer.1.jsonl in the same folder.
std::filesystem::path RotatedPath(const std::filesystem::path& file) {
  std::filesystem::path rotated = file;
  rotated.replace_filename(file.stem().string() + ".1" + file.extension().string());
  return rotated;
}
}  // namespace

bool CallRecorder::Impl::Open() {
  std::error_code error;
  if (filePath.has_parent_path()) std::filesystem::create_directories(filePath.parent_path(), error);
  if (!error) file.open(filePath, std::ios::out | std::ios::app);
  if (error || !file.is_open()) {
    engine::log::Error(fmt::format("[SERVICES] Could not open {} for the {} record{}; recording goes on in memory only.",
                                   filePath.string(), service, error ? ": " + error.message() : std::string()));
    file.close();
    return false;
  }
  std::error_code sizeError;
  // What the file already holds counts towards the limit, so a record continued from an earlier
  // launch rotates on time.
  fileBytes = std::filesystem::file_size(filePath, sizeError);
  // On failure file_size returns the largest possible value, which would upset the size check in
  // Append.
  if (sizeError) fileBytes = 0;
  return true;
}

void CallRecorder::Impl::Rotate() {
  // Closed before the rename, because some platforms refuse to move an open file.
  file.close();
  std::error_code error;
  std::filesystem::rename(filePath, RotatedPath(filePath), error);
  if (error) {
    engine::log::Error(fmt::format("[SERVICES] Could not move {} aside ({}); the {} record starts again in it.",
                                   filePath.string(), error.message(), service));
    // Truncating drops the old lines, which keeps the file within its limit even though it could
    // not be moved.
    file.open(filePath, std::ios::out | std::ios::trunc);
    fileBytes = 0;
    return;
  }
  // The result can be ignored: if opening fails, the write that follows in Append fails too, and
  // is reported there.
  Open();
}

CallRecorder::CallRecorder(std::string service) : impl_(std::make_unique<Impl>()) {
  impl_->service = std::move(service);
}

CallRecorder::~CallRecorder() = default;

const std::string& CallRecorder::Service() const { return impl_->service; }

void CallRecorder::RecordCall(std::string_view call, const Json& fields) { Append("call", call, fields); }

void CallRecorder::RecordCallback(std::string_view callback, const Json& fields) {
  Append("callback", callback, fields);
}

void CallRecorder::Append(std::string_view kind, std::string_view name, const Json& fields) {
  // Read before locking, so the mutex is not held while the engine is asked.
  const int64_t frame = ServiceFrame();
  std::lock_guard lock(impl_->mutex);
  Json line = Json::object();
  line["launch"] = impl_->launch;
  line["seq"] = impl_->nextSeq++;
  line["frame"] = frame;
  line[std::string(kind)] = std::string(name);
  if (fields.is_object()) {
    // Assignment replaces an existing key, so fields must not be named launch, seq, frame, call or
    // callback.
    for (const auto& [key, value] : fields.items()) line[key] = value;
  }
  if (impl_->file.is_open()) {
    // Texts from callers may hold bytes that are not UTF-8: they are replaced, never thrown on.
    const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
    // With a limit of 1024 and 1000 bytes in the file, a 24-byte line still fits and a 25-byte one
    // rotates first. An empty file is not rotated, so a line longer than the limit is written
    // whole.
    if (impl_->fileBytes > 0 && impl_->fileBytes + text.size() > impl_->maxFileBytes) impl_->Rotate();
    impl_->file << text;
    impl_->file.flush();
    impl_->fileBytes += text.size();
    if (!impl_->file) {
      engine::log::Error(fmt::format("[SERVICES] Could not write the {} record to {}; recording goes on in memory only.",
                                     impl_->service, impl_->filePath.string()));
      // Once closed, the file is skipped for later lines, so the error is logged once and not for
      // every call.
      impl_->file.close();
    }
  }
  // Comes last because it moves the line away; memory gets the line whether or not the file did.
  impl_->lines.push_back(std::move(line));
}

std::vector<Json> CallRecorder::Records() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->lines;
}

std::vector<std::string> CallRecorder::Calls() const {
  std::lock_guard lock(impl_->mutex);
  std::vector<std::string> calls;
  for (const auto& line : impl_->lines) {
    // The contains check must come first: on a const object, [] requires the key to exist.
    if (line.contains("call")) calls.push_back(line["call"].get<std::string>());
  }
  return calls;
}

std::vector<Json> CallRecorder::CallsNamed(std::string_view call) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<Json> found;
  for (const auto& line : impl_->lines) {
    if (line.contains("call") && line["call"].get<std::string>() == call) found.push_back(line);
  }
  return found;
}

void CallRecorder::SetLaunch(int64_t launch) {
  std::lock_guard lock(impl_->mutex);
  impl_->launch = launch;
}

int64_t CallRecorder::Launch() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->launch;
}

bool CallRecorder::WriteTo(const std::filesystem::path& file, std::uintmax_t maxFileBytes) {
  std::lock_guard lock(impl_->mutex);
  // Closing a stream that is not open only sets its fail bit, which the next successful open
  // clears.
  impl_->file.close();
  impl_->filePath = file;
  impl_->maxFileBytes = maxFileBytes;
  return impl_->Open();
}

void CallRecorder::StopWriting() {
  std::lock_guard lock(impl_->mutex);
  impl_->file.close();
}

void CallRecorder::Clear() {
  std::lock_guard lock(impl_->mutex);
  // The file goes first, so the restarted numbering does not continue in the old record.
  impl_->file.close();
  impl_->lines.clear();
  impl_->nextSeq = 1;
  impl_->launch = 0;
}

Json FloatToJson(float value) {
  // fmt prints the shortest text that reads back as the same float; reading that text as a
  // double gives the number a reader of the record expects.
  const std::string text = fmt::format("{}", value);
  double number = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // If the text is not read to its end, the float is simply widened to a double, extra digits
  // included.
  if (error != std::errc() || end != text.data() + text.size()) return Json(static_cast<double>(value));
  return Json(number);
}

}  // namespace platform
