#pragma once
// SettingsReader: checks the sections of services.json and collects every fault it finds,
// each naming its JSON path ("$.firebase.checkDelayFrames") and what was expected there.
// A field that is absent keeps the value it had; a field that is wrong keeps it too and adds
// a fault. Whoever reads decides what to do with faults (services.json drops the whole file).

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

using Json = nlohmann::ordered_json;

class SettingsReader {
 public:
  // "$.<key>", "$.list[2]".
  static std::string Child(std::string_view path, std::string_view key);
  static std::string Element(std::string_view path, size_t index);
  // How a value reads in a fault: "the text \"two\"", "the number -1", "an object", ...
  static std::string Describe(const Json& value);

  void Fault(std::string_view path, std::string_view problem);
  // Each fault as "<path>: <problem>", in the order found.
  const std::vector<std::string>& Faults() const { return faults_; }
  bool Ok() const { return faults_.empty(); }

  // True when `node` is an object; a fault for each key not in `known`, or for a non-object.
  bool ExpectObject(const Json& node, std::string_view path, std::initializer_list<std::string_view> known);

  // Reads object[key] into `out` when the key is present, with a fault when its type is wrong.
  void Read(const Json& object, std::string_view path, std::string_view key, bool& out);
  void Read(const Json& object, std::string_view path, std::string_view key, int& out, int min, int max);
  void Read(const Json& object, std::string_view path, std::string_view key, std::string& out);

 private:
  std::vector<std::string> faults_;
};

}  // namespace platform
