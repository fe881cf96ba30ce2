#pragma once
// CallRecorder: what one service stand-in received, in order, one JSON object per call.
//
// Every line starts with "seq" (1, 2, ... per service) and "frame" (the engine's frame count
// when the call arrived, 0 without an engine), then either "call" (a call the service received)
// or "callback" (a call the service made back into the caller), then the call's own fields:
//   {"seq":3,"frame":12,"call":"LogEvent","name":"NewSession","parameters":{"sessionCount":"1"}}
// Lines are kept in memory for tests and, once WriteTo has named a file, appended to it as
// JSON lines and flushed one by one, so the file is complete up to the last call even after a
// crash. Safe to use from any thread.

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

  // From now on every line is also written to `file`; its folders are made and the file is
  // emptied first. False (after logging why) when the file cannot be opened: lines then stay
  // in memory only.
  bool WriteTo(const std::filesystem::path& file);
  void StopWriting();
  // Forgets every line, restarts "seq" at 1 and stops writing to a file.
  void Clear();

 private:
  void Append(std::string_view kind, std::string_view name, const Json& fields);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A float as JSON, written in its shortest form (0.1f becomes 0.1, not 0.10000000149011612).
Json FloatToJson(float value);

}  // namespace platform
