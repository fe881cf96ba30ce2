#pragma once
// A fixture for the service stand-in tests, on the shared test context
// (tests/support/test_context.h): a bare headless engine, the stand-ins reset before and after
// each case, its scratch data directory, and helpers to run frames and read records.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "platform/common/services.h"
#include "tests/support/test_context.h"

namespace platform::testing {

class ServiceTest : public ::testing::Test {
 public:
  // The context resets the stand-ins when it is made and when it ends.
  ServiceTest() : engine_(app_.Start({.content = false})), dataDir_(app_.DataDir()) {}
  void SetUp() override { mainThread_ = std::this_thread::get_id(); }

  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) engine_.RunFrame();
  }
  int64_t Frame() const { return engine_.time().FrameCount(); }
  bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

  void WriteServicesJson(const std::string& text) const { std::ofstream(dataDir_ / "services.json") << text; }
  // Every line of a record file, parsed (keys in file order).
  std::vector<nlohmann::ordered_json> ReadRecord(const std::string& service) const {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(dataDir_ / "services" / (service + ".jsonl"));
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
  }
  std::string ReadFile(const std::filesystem::path& file) const {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  ::tests::TestContext app_;
  engine::Engine& engine_;
  std::filesystem::path dataDir_;
  std::thread::id mainThread_;
};

}  // namespace platform::testing
