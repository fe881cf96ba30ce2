#pragma once
// DummyIAPManager: purchases when no component serves them. Nothing is ever bought: products
// are unknown and a purchase never calls back.

#include "engine/core/event.h"
#include "sdk/common/i_iap_manager.h"

namespace tavo {

class DummyIAPManager final : public IIAPManager {
 public:
  engine::EventHandle AddInitialized(ManagerInitialization listener) override;
  void RemoveInitialized(engine::EventHandle handle) override;
  void Initialize() override {}
  bool IsInitalized() const override { return false; }
  void Dispose() override {}

  engine::EventHandle AddPurchaseCompleted(PurchaseListener listener) override;
  void RemovePurchaseCompleted(engine::EventHandle handle) override;
  engine::EventHandle AddPurchaseFailed(PurchaseListener listener) override;
  void RemovePurchaseFailed(engine::EventHandle handle) override;

  void BuyProduct(std::string_view /*id*/, IAPResult /*callback*/) override {}
  std::shared_ptr<const IAPInfo> GetProductInfo(std::string_view /*id*/) const override { return nullptr; }
  void RestorePurchases() override {}

 private:
  engine::Event<> Initialized;
  engine::Event<std::shared_ptr<const IAPInfo>> PurchaseCompleted;
  engine::Event<std::shared_ptr<const IAPInfo>> PurchaseFailed;
};

}  // namespace tavo
