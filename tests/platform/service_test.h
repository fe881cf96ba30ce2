#pragma once
// A fixture for the service stand-in tests: a headless engine, the stand-ins reset before and
// after each case, a scratch data directory, and helpers to run frames and read records.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "platform/common/services.h"

namespace platform::testing {

class ServiceTest : public ::testing::Test {
 public:
  void SetUp() override {
    platform::ResetServices();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dataDir_ = std::filesystem::temp_directory_path() /
               (std::string("tornado-platform-") + info->test_suite_name() + "-" + info->name() + "-" +
                std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    mainThread_ = std::this_thread::get_id();
  }
  void TearDown() override {
    platform::ResetServices();
    std::filesystem::remove_all(dataDir_);
  }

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

  engine::Engine engine_;
  std::filesystem::path dataDir_;
  std::thread::id mainThread_;
};

}  // namespace platform::testing
