#pragma once
// Currency: the player's money and the on-screen counter that shows it.
//
// The money is an integer in the preference store under moneyKey (0 when absent); reading and
// writing go straight to the store, nothing is cached. The counter is a text label holding a
// decimal integer: set to the money when a run starts, then one more per arriving star. The
// count on the label is display only; the money changes only through SetMoney (the success
// dialog's pay-out).
//
// Runs:    nothing of its own; called by the game manager, the star flights and the success
//          dialog.
// Touches: the preference store's moneyKey; the counter label's text.
// Ends:    no routines, no tweens.
// Faults:  an engine without a preference store is a script error; a counter label that holds
//          no decimal integer when a star lands is a script error naming the label and its text,
//          and the label is left as it was.

#include <cstdint>
#include <string_view>

namespace engine {
class Engine;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

class Currency {
 public:
  static constexpr std::string_view moneyKey = "tavo-current-money";

  // The persisted money.
  static int32_t Money(engine::Engine& engine);
  // Writes the money at once.
  static void SetMoney(engine::Engine& engine, int32_t money);

  // Shows `money` on the counter as a decimal integer.
  static void showMoney(engine::ui::Text& counter, int32_t money);
  // One star landed: parses the counter, adds one and writes it back.
  static void AddStar(engine::ui::Text& counter);
};

}  // namespace game
