#include "platform/common/services.h"

#include <climits>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/message_text.h"
#include "engine/core/text.h"
#include "platform/appsflyer/appsflyer_stand_in.h"
#include "platform/common/call_recorder.h"
#include "platform/common/service_runtime.h"
#include "platform/common/settings_reader.h"
#include "platform/facebook/facebook_stand_in.h"
#include "platform/firebase/firebase_stand_in.h"
#include "platform/gameanalytics/gameanalytics_stand_in.h"

namespace platform {
namespace {

// Gathers the sections so that nothing is applied until the whole file has passed. There is no
// gameanalytics member, because that section is only checked.
struct AllSettings {
  firebase::FirebaseSettings firebase;
  facebook::FacebookSettings facebook;
  appsflyer::AppsFlyerSettings appsflyer;
  // An int because the reader fills it with a range that ends at INT_MAX; the default of 8388608
  // bytes fits.
  int maxFileBytes = static_cast<int>(CallRecorder::kDefaultMaxFileBytes);
};

constexpr const char* kServices[] = {"firebase", "facebook", "appsflyer", "gameanalytics"};

// Names not matched above the last line fall through to gameanalytics, so a service added to
// kServices needs its own branch here.
CallRecorder& RecorderOf(std::string_view service) {
  if (service == "firebase") return firebase::Recorder();
  if (service == "facebook") return facebook::Recorder();
  if (service == "appsflyer") return appsflyer::Recorder();
  return gameanalytics::Recorder();
}

// Counts this launch in "<records>/launch-count" and returns its number: 1 for the first launch
// that wrote there. A count that cannot be read is reported and counting starts again at 1.
int64_t CountLaunch(const std::filesystem::path& records) {
  const std::filesystem::path file = records / "launch-count";
  // Without a count file this stays 0, which makes the first launch number 1.
  int64_t last = 0;
  std::error_code error;
  if (std::filesystem::exists(file, error)) {
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    size_t used = 0;
    try {
      last = std::stoll(text, &used);
    } catch (const std::exception&) {
      // stoll throws on text that does not start with a number and on one too large for it; both
      // end up as nothing used.
      used = 0;
    }
    // The whole line must be one number that is not negative: "12" uses 2 of 2 characters and
    // passes, "12abc" uses 2 of 5 and is refused.
    if (used == 0 || used != text.size() || last < 0) {
      engine::log::Error(engine::Format(
          "[SERVICES] {0}: expected the number of the last launch, found \"{1}\"; launches are counted from 1 again.",
          file.string(), text));
      last = 0;
    }
  }
  // An error here is not checked, since a missing folder shows up when the count is written.
  std::filesystem::create_directories(records, error);
  std::ofstream out(file, std::ios::trunc);
  out << last + 1 << '\n';
  if (!out) {
    engine::log::Error(engine::Format("[SERVICES] Could not write {0}: the next launch will carry the same number.",
                                      file.string()));
  }
  return last + 1;
}

// "[json.exception.parse_error.101] parse error at ..." without the library's bracketed prefix.
std::string ParseProblem(const std::string& what) {
  // The prefix is cut only when the text starts with a bracket, so a "] " inside an ordinary
  // message does not cost it its beginning.
  const auto close = what.find("] ");
  // The library quotes the last token it read, which may be any length of the file.
  return engine::MessageText(
      !what.empty() && what.front() == '[' && close != std::string::npos ? what.substr(close + 2) : what, 300);
}

// The settings in `file`, or none after logging each fault.
std::optional<AllSettings> ReadServicesFile(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // The stream test catches a file that did not open, the second test a directory, which some
  // platforms open without complaint. An empty file passes both and is reported as invalid JSON
  // further down.
  if (!in || !std::filesystem::is_regular_file(file)) {
    engine::log::Error(engine::Format("[SERVICES] {0}: the file could not be read.", name));
    return std::nullopt;
  }
  // The library's dump recurses once per level (a fault message, the conversion data kept as
  // text): refuse deep nesting before parsing.
  if (engine::JsonNestingDepth(text.view()) > engine::kMaxJsonDepth) {
    engine::log::Error(engine::Format("[SERVICES] {0}: $: not valid JSON: nested deeper than {1} levels", name,
                                      engine::kMaxJsonDepth));
    return std::nullopt;
  }
  Json root;
  try {
    root = Json::parse(text.str());
  } catch (const Json::exception& e) {  // a syntax error, or a number beyond a double (out_of_range)
    engine::log::Error(engine::Format("[SERVICES] {0}: $: not valid JSON: {1}", name, ParseProblem(e.what())));
    return std::nullopt;
  }

  SettingsReader reader;
  AllSettings settings;
  if (reader.ExpectObject(root, "$", {"firebase", "facebook", "appsflyer", "gameanalytics", "records"})) {
    // Sections in file order, so faults are reported in the order a reader meets them.
    for (const auto& [key, section] : root.items()) {
      const std::string path = SettingsReader::Child("$", key);
      if (key == "firebase") settings.firebase = firebase::ReadSettings(section, path, reader);
      if (key == "facebook") settings.facebook = facebook::ReadSettings(section, path, reader);
      if (key == "appsflyer") settings.appsflyer = appsflyer::ReadSettings(section, path, reader);
      // Nothing is kept from this section; it is read so that its faults reach the reader and can
      // reject the file.
      if (key == "gameanalytics") gameanalytics::ReadSettings(section, path, reader);
      if (key == "records" && reader.ExpectObject(section, path, {"maxFileBytes"})) {
        reader.Read(section, path, "maxFileBytes", settings.maxFileBytes, 1024, INT_MAX);
      }
    }
  }
  // Checked after all sections, so one run reports every fault collected instead of stopping at
  // the first.
  if (!reader.Ok()) {
    for (const std::string& fault : reader.Faults()) engine::log::Error(engine::Format("[SERVICES] {0}: {1}", name, fault));
    return std::nullopt;
  }
  return settings;
}

}  // namespace

void ConfigureServices(engine::Engine& engine, const std::filesystem::path& dataDir) {
  // Must come first: it unbinds the engine and restores default settings, so running it later
  // would undo the steps below.
  ResetServices();
  BindServiceEngine(engine);

  const std::filesystem::path file = dataDir / "services.json";
  std::uintmax_t maxFileBytes = CallRecorder::kDefaultMaxFileBytes;
  std::error_code error;
  // A failed check counts as a missing file too, since the overload with an error code returns
  // false instead of throwing.
  if (!std::filesystem::exists(file, error)) {
    engine::log::Info(engine::Format("[SERVICES] No {0}: the service stand-ins use their defaults.", file.string()));
  } else if (auto settings = ReadServicesFile(file)) {
    firebase::SetSettings(settings->firebase);
    facebook::SetSettings(settings->facebook);
    appsflyer::SetSettings(settings->appsflyer);
    maxFileBytes = static_cast<std::uintmax_t>(settings->maxFileBytes);
    engine::log::Info(engine::Format("[SERVICES] Service stand-in settings read from {0}.", file.string()));
  } else {
    // Nothing has to be undone here: the defaults from ResetServices are still in place.
    engine::log::Error(engine::Format(
        "[SERVICES] {0} is not used: every service stand-in keeps its defaults (everything succeeds promptly).",
        file.string()));
  }

  const std::filesystem::path records = dataDir / "services";
  // Counted once for all services, so lines of the same launch can be matched across their record
  // files. This also creates the folder.
  const int64_t launch = CountLaunch(records);
  for (const char* service : kServices) {
    CallRecorder& recorder = RecorderOf(service);
    // Set before the file is opened, because the reset left the number at 0 and every line written
    // should carry the new one.
    recorder.SetLaunch(launch);
    // The result is not needed: a recorder that cannot open its file logs that and goes on in
    // memory.
    recorder.WriteTo(records / (std::string(service) + ".jsonl"), maxFileBytes);
  }
}

void ResetServices() {
  // Drops callbacks still waiting in the engine's queue, so none from before the reset reaches a
  // listener registered after it.
  CancelDeliveries();
  UnbindServiceEngine();
  firebase::Reset();
  facebook::Reset();
  appsflyer::Reset();
  gameanalytics::Reset();
}

}  // namespace platform
