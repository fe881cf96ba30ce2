/*
 * Pays out a won run and closes. Both button handlers go through Take, which adds the reward and
 * then starts the pop-out; the pop-out's completion passes the stored callback on and has the
 * object destroyed. Showing only writes the reward as text: the money changes in AddMoney, which
 * reads Stars afresh from the game manager.
 */
#include "game/ui/success_dialog.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/ui/dialog_factory.h"

namespace game {

void SuccessDialog::Describe(engine::TypeBuilder<SuccessDialog>& type) {
  type.Field("insideBgr", &SuccessDialog::insideBgr)
      .Field("tweenDuration", &SuccessDialog::tweenDuration)
      .Field("currencyText", &SuccessDialog::currencyText)
      .Method("ShowMoney", &SuccessDialog::ShowMoney)
      .Method("onAddClick", &SuccessDialog::onAddClick)
      .Method("onCloseClick", &SuccessDialog::onCloseClick)
      .Method("hideClass", &SuccessDialog::hideClass);
}

engine::Ref<SuccessDialog> SuccessDialog::create() {
  engine::Transform& parent = dialog::RequireParent(dialog::kCanvas, kTemplatePath);
  engine::SceneObject& copy = dialog::InstantiateTemplate(kTemplatePath, &parent);
  return dialog::RequireDialog<SuccessDialog>(copy, kTemplatePath);
}

engine::Ref<SuccessDialog> SuccessDialog::show(std::function<void(bool)> callback) {
  engine::Ref<SuccessDialog> made = create();
  return made->showClass(std::move(callback));
}

engine::Ref<SuccessDialog> SuccessDialog::showClass(std::function<void(bool)> callback) {
  *actionClass = std::move(callback);
  engine::Transform& panel = insideBgr->transform();
  // The reward is written before the panel shows at all.
  ShowMoney();
  dialog::PopIn(panel, tweenDuration);
  return engine::Ref<SuccessDialog>(this);
}

// Shows the plain reward; the doubling for onAddClick is applied in AddMoney.
void SuccessDialog::ShowMoney() { currencyText->SetText(std::to_string(GameManager::instance->Stars())); }

void SuccessDialog::AddMoney(bool isAd) {
  GameManager& manager = *GameManager::instance;
  const int64_t stars = manager.Stars();
  // The sum is done in 64 bits and clamped afterwards, since 32 bits could overflow: Money
  // 2147483600 with 100 stars doubled gives 2147483800, which is stored as 2147483647.
  const int64_t total = int64_t{manager.Money()} + (isAd ? 2 * stars : stars);
  // One write: the store commits it at once, so the reward is either paid or not, never half.
  manager.SetMoney(static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                            std::numeric_limits<int32_t>::max())));
}

void SuccessDialog::onAddClick() { Take(true); }

void SuccessDialog::onCloseClick() { Take(false); }

// Called directly, this pays nothing, since the pay-out sits in Take, yet the callback still gets
// true.
void SuccessDialog::hideClass() {
  if (*_hiding) return;
  *_hiding = true;
  engine::Ref<SuccessDialog> self(this);
  dialog::PopOut(insideBgr->transform(), tweenDuration).OnComplete([self] {
    SuccessDialog* shown = self.Get();
    if (shown == nullptr) return;
    std::function<void()> finish;
    // The exchange empties actionClass before the call, so the dialog keeps no callback that could
    // run again.
    if (std::function<void(bool)> action = std::exchange(*shown->actionClass, {})) {
      finish = [action = std::move(action)] { action(true); };
    }
    dialog::CallBackAndDestroy(shown->object(), finish);
  });
}

void SuccessDialog::Take(bool isAd) {
  // Both controls hide the dialog, so any press after the first falls in the pop-out: it
  // would pay the reward a second time.
  if (*_hiding) return;
  // Paying comes first: if AddMoney throws, _hiding is still unset and another press can try
  // again; once paid, the money stands even if the dialog is destroyed during the pop-out.
  AddMoney(isAd);
  hideClass();
}

}  // namespace game
