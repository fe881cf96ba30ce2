#pragma once
// The preference store: integers, floats and texts by key, kept in one SQLite file.
//
// Every Set and Delete is committed before it returns, so a crash or a kill at any moment
// leaves a store that holds every write that returned. Each key holds one value of one
// type; a Get of another type than the one stored gives the default, as does a missing key.
// Failures of single reads and writes are logged as errors ("[PREFS] ...") and the call
// acts as if the key were absent; they never throw. Safe to use from several threads.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
 public:
  // Opens the store in `file`, creating the file and its folders when missing. A file whose
  // contents are damaged or foreign (corrupt, not SQLite, another schema) is renamed to
  // "<file>.corrupt-<YYYYMMDD-HHMMSS>" (plus "-<n>" when that name is taken), a warning naming
  // the new file is logged, and a fresh store takes its place. A sound store that cannot be
  // written (read-only file or folder, a side file in the way) is opened read-only with a
  // warning: its values read as stored and every write fails with a logged error. Null only
  // when no store can be had at all (nothing to read and nowhere to write, disk full, file
  // locked by another process), with the reason logged as an error.
  [[nodiscard]] static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file);

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  void SetInt(std::string_view key, int32_t value);
  // Adds `delta` to the integer under `key` (absent or of another type: 0) and stores it, in one
  // transaction, so increments from several processes at once never lose one. The count stops
  // at the 32-bit limits with a logged warning. Returns the stored value (on a failed write,
  // logged, the value before).
  int32_t IncrementInt(std::string_view key, int32_t delta = 1);
  // Floats are kept bit for bit (NaN and infinities included).
  float GetFloat(std::string_view key, float defaultValue = 0.f) const;
  void SetFloat(std::string_view key, float value);
  // UTF-8 texts, kept byte for byte.
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  void SetString(std::string_view key, std::string_view value);

  // Whether the key holds a value of any type.
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  const std::filesystem::path& File() const;
  // Whether Open could only read the store (see Open).
  bool IsReadOnly() const;

 private:
  struct Impl;
  explicit PreferenceStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
