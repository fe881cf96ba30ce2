/*
 * Keeps the money as an integer preference and the counter as decimal text. showMoney puts a given
 * amount on the label, and AddStar then counts on from the label's own text without touching the
 * preference.
 */
#include "game/core/currency.h"

#include <charconv>
#include <string>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/prefs/preferences.h"
#include "engine/ui/text.h"

namespace game {

int32_t Currency::Money(engine::Engine& engine) { return engine::Prefs(engine).GetInt(moneyKey, 0); }

void Currency::SetMoney(engine::Engine& engine, int32_t money) { engine::Prefs(engine).SetInt(moneyKey, money); }

void Currency::showMoney(engine::ui::Text& counter, int32_t money) { counter.SetText(std::to_string(money)); }

void Currency::AddStar(engine::ui::Text& counter) {
  // The label is display only and may count past the stored money's range: read it wide.
  const std::string& text = counter.text();
  long long shown = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, shown);
  // from_chars stops at the first character that does not fit, so "12a" yields 12 but fails the
  // stop test. The throw comes before SetText.
  if (error != std::errc() || stop != end || text.empty()) {
    throw engine::ScriptError("Currency counter " + counter.DisplayName() + " holds \"" + text +
                              "\", not a decimal integer");
  }
  counter.SetText(std::to_string(shown + 1));
}

}  // namespace game
