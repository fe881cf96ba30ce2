#pragma once
// CallRecorder: what one service stand-in received, in order, one JSON object per call.
//
// Every line starts with "launch" (the app launch it belongs to, see SetLaunch; 0 when none was
// set), "seq" (1, 2, ... per service and launch) and "frame" (the engine's frame count when the
// call arrived, 0 without an engine), then either "call" (a call the service received) or
// "callback" (a call the service made back into the caller), then the call's own fields:
//   {"launch":2,"seq":3,"frame":12,"call":"SendEvent","name":"NewSession","values":{"sessionCount":"1"}}
// Lines are kept in memory for tests and, once WriteTo has named a file, appended to it as
// JSON lines and flushed one by one, so the file is complete up to the last call even after a
// crash. A file that would grow past its size limit is first moved aside to
// "<name>.1.jsonl" (replacing an older one), so a record takes at most twice the limit on
// disk. Safe to use from any thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

using Json = nlohmann::ordered_json;

class CallRecorder {
 public:
  static constexpr std::uintmax_t kDefaultMaxFileBytes = 8u * 1024u * 1024u;

  explicit CallRecorder(std::string service);
  ~CallRecorder();
  CallRecorder(const CallRecorder&) = delete;
  CallRecorder& operator=(const CallRecorder&) = delete;

  // "firebase", "facebook", ...: the record file is "<service>.jsonl".
  const std::string& Service() const;

  // `fields` is a JSON object (or null for none); its keys follow "call" in their order.
  void RecordCall(std::string_view call, const Json& fields);
  void RecordCallback(std::string_view callback, const Json& fields);

  // Every line so far, in order.
  std::vector<Json> Records() const;
  // The "call" of every call line, in order (callback lines left out).
  std::vector<std::string> Calls() const;
  // The call lines whose "call" is `call`, in order.
  std::vector<Json> CallsNamed(std::string_view call) const;

  // The launch number that the following lines carry.
  void SetLaunch(int64_t launch);
  int64_t Launch() const;

  // From now on every line is also appended to `file` (its folders are made; what it holds
  // stays), rotating as above past `maxFileBytes` (at least one line is kept per file). False
  // (after logging why) when the file cannot be opened: lines then stay in memory only.
  bool WriteTo(const std::filesystem::path& file, std::uintmax_t maxFileBytes = kDefaultMaxFileBytes);
  void StopWriting();
  // Forgets every line, restarts "seq" at 1, sets the launch back to 0 and stops writing.
  void Clear();

 private:
  void Append(std::string_view kind, std::string_view name, const Json& fields);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A float as JSON, written in its shortest form (0.1f becomes 0.1, not 0.10000000149011612).
Json FloatToJson(float value);

}  // namespace platform
