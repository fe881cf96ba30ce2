#pragma once
// The options of tornado that play and observe runs: --bot, --bot-reward, --report, --runs.
//
//   app::RunOptions runOptions;
//   app::AddRunOptions(cli, runOptions);
//   ...after app::AddModuleSystems:
//   app::StartRunTools(engine, runOptions);
//
// --bot adds a SteeringBot to the input module; --report FILE and --runs N add a RunReport.

#include <cstdint>
#include <string>

namespace CLI {
class App;
}
namespace engine {
class Engine;
}

namespace app {

struct RunOptions {
  bool bot = false;
  std::string botReward = "plain";  // "plain" or "double"
  std::string report;               // empty: none
  int64_t runs = -1;                // -1: no limit
};

void AddRunOptions(CLI::App& cli, RunOptions& options);
// Adds the bot and the report the options ask for.
void StartRunTools(engine::Engine& engine, const RunOptions& options);

}  // namespace app
