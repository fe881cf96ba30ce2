/*
 * Registers and removes listeners for three events that this class does not raise, since its
 * Initialize, BuyProduct and RestorePurchases are empty. A subscriber is held but not called, so a
 * purchase screen must not block until one arrives.
 */
#include "sdk/core/dummy_iap_manager.h"

namespace tavo {

engine::EventHandle DummyIAPManager::AddInitialized(ManagerInitialization listener) {
  return Initialized.Add(std::move(listener));
}
void DummyIAPManager::RemoveInitialized(engine::EventHandle handle) { Initialized.Remove(handle); }
engine::EventHandle DummyIAPManager::AddPurchaseCompleted(PurchaseListener listener) {
  return PurchaseCompleted.Add(std::move(listener));
}
void DummyIAPManager::RemovePurchaseCompleted(engine::EventHandle handle) { PurchaseCompleted.Remove(handle); }
engine::EventHandle DummyIAPManager::AddPurchaseFailed(PurchaseListener listener) {
  return PurchaseFailed.Add(std::move(listener));
}
void DummyIAPManager::RemovePurchaseFailed(engine::EventHandle handle) { PurchaseFailed.Remove(handle); }

}  // namespace tavo
