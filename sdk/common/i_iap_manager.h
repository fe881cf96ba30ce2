/*
 * Declares purchases as requests whose outcome arrives later or elsewhere: BuyProduct reports to
 * its own callback, while the completed and failed events reach listeners that did not start the
 * purchase.
 */
#pragma once
// IIAPManager: in-app purchases.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/common/i_manager.h"

namespace tavo {

class IIAPManager : public virtual IManager {
 public:
  using PurchaseListener = std::function<void(std::shared_ptr<const IAPInfo>)>;

  // Listeners receive a shared pointer to const data, so they may keep the description after the
  // call but cannot change it through that pointer.
  virtual engine::EventHandle AddPurchaseCompleted(PurchaseListener listener) = 0;
  virtual void RemovePurchaseCompleted(engine::EventHandle handle) = 0;
  virtual engine::EventHandle AddPurchaseFailed(PurchaseListener listener) = 0;
  virtual void RemovePurchaseFailed(engine::EventHandle handle) = 0;

  virtual void BuyProduct(std::string_view id, IAPResult callback) = 0;
  // The product's description, or null.
  virtual std::shared_ptr<const IAPInfo> GetProductInfo(std::string_view id) const = 0;
  virtual void RestorePurchases() = 0;
};

}  // namespace tavo
