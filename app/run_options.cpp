/*
 * Defines the options for playing and watching runs, then adds the bot and the run report they ask
 * for to an engine that has its systems.
 */
#include "app/run_options.h"

#include <memory>

#include <CLI/CLI.hpp>

#include "app/bot.h"
#include "app/run_report.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace app {

void AddRunOptions(CLI::App& cli, RunOptions& options) {
  cli.add_flag("--bot", options.bot,
               "Play as a player would, through pointer events: answer the consent popup, start, steer, claim");
  cli.add_option("--bot-reward", options.botReward, "The success dialog's control the bot presses")
      ->check(CLI::IsMember({"plain", "double"}))
      ->capture_default_str();
  cli.add_option("--report", options.report, "Write a JSON report of the runs to FILE, rewritten as each run ends")
      ->type_name("FILE");
  // PositiveNumber refuses 0, so a limit given is at least 1 and the default of -1 stays only when
  // the option is absent.
  cli.add_option("--runs", options.runs, "Quit once N runs have ended and the next scene has loaded")
      ->check(CLI::PositiveNumber);
}

void StartRunTools(engine::Engine& engine, const RunOptions& options) {
  if (options.bot) {
    const BotReward reward = options.botReward == "double" ? BotReward::Double : BotReward::Plain;
    engine.GetSystem<engine::Input>()->AddSource(std::make_unique<SteeringBot>(engine, reward));
  }
  // --runs alone adds the report too: it counts the runs, and without a file name its Write
  // returns at once.
  if (!options.report.empty() || options.runs >= 0) {
    engine.AddSystem<RunReport>(engine, options.report, options.runs);
  }
}

}  // namespace app
