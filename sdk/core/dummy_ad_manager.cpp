/*
 * Stands in for an ad service by reporting success at once without showing anything. The Add and
 * Remove methods pass listeners and handles to one event member per kind. The two show methods are
 * where outcomes arise: an interstitial raises its closed event, and a rewarded video raises the
 * rewarded and closed events before it calls the callback. Game code that waits for an ad to end
 * can thus carry on.
 */
#include "sdk/core/dummy_ad_manager.h"

#include "engine/core/log.h"

namespace tavo {

// The listener comes by value and is moved on, so its captured state need not be copied once more;
// the other Add methods do the same.
engine::EventHandle DummyAdManager::AddInitialized(ManagerInitialization listener) {
  return Initialized.Add(std::move(listener));
}
// The handle must come from the Add method of the same event, since each Remove passes it to its
// own event member only.
void DummyAdManager::RemoveInitialized(engine::EventHandle handle) { Initialized.Remove(handle); }
// Logs a line and nothing more; the Initialized event is not raised from here.
void DummyAdManager::Initialize() { engine::log::Info("Dummy Ad Manager Initialization."); }

// The placement goes unused because the closed event carries only a bool.
void DummyAdManager::ShowInterstitial(std::string_view /*placement*/) {
  if (InterstitialClosed.HasListeners()) InterstitialClosed.Raise(true);
}

// ShowRewardedVideo("shop", cb) raises the rewarded event with "shop", then the closed event with
// true, and finally calls cb("shop", true) before it returns. A caller must therefore have its own
// state ready before this call, as the callback does not wait for a later frame.
void DummyAdManager::ShowRewardedVideo(std::string_view placement, RewardedVideoResult callback) {
  // One owned string serves both the event and the callback, which take a std::string and not a
  // view.
  const std::string name(placement);
  if (RewardedVideoRewarded.HasListeners()) RewardedVideoRewarded.Raise(name);
  // Closing comes after the reward, so a listener that settles things on close can already have
  // noted the reward.
  if (RewardedVideoClosed.HasListeners()) RewardedVideoClosed.Raise(true);
  // An empty callback is allowed and skipped; calling it would throw.
  if (callback) callback(name, true);
}

// Neither show method raises this event, so a listener should read the starting state from
// IsRewardedAvailable and not wait for a change.
engine::EventHandle DummyAdManager::AddRewardedVideoAvailabilityChanged(std::function<void(bool)> listener) {
  return RewardedVideoAvailabilityChanged.Add(std::move(listener));
}
void DummyAdManager::RemoveRewardedVideoAvailabilityChanged(engine::EventHandle handle) {
  RewardedVideoAvailabilityChanged.Remove(handle);
}
// ShowRewardedVideo goes straight to reward and close, so code that pauses on open and resumes on
// close must cope with a close that had no open before it.
engine::EventHandle DummyAdManager::AddRewardedVideoOpened(std::function<void()> listener) {
  return RewardedVideoOpened.Add(std::move(listener));
}
void DummyAdManager::RemoveRewardedVideoOpened(engine::EventHandle handle) { RewardedVideoOpened.Remove(handle); }
engine::EventHandle DummyAdManager::AddRewardedVideoClosed(std::function<void(bool)> listener) {
  return RewardedVideoClosed.Add(std::move(listener));
}
void DummyAdManager::RemoveRewardedVideoClosed(engine::EventHandle handle) { RewardedVideoClosed.Remove(handle); }
engine::EventHandle DummyAdManager::AddRewardedVideoClicked(std::function<void(const std::string&)> listener) {
  return RewardedVideoClicked.Add(std::move(listener));
}
void DummyAdManager::RemoveRewardedVideoClicked(engine::EventHandle handle) { RewardedVideoClicked.Remove(handle); }
engine::EventHandle DummyAdManager::AddRewardedVideoRewarded(std::function<void(const std::string&)> listener) {
  return RewardedVideoRewarded.Add(std::move(listener));
}
void DummyAdManager::RemoveRewardedVideoRewarded(engine::EventHandle handle) { RewardedVideoRewarded.Remove(handle); }
// ShowInterstitial neither raises this event nor depends on it.
engine::EventHandle DummyAdManager::AddInterstitialReady(std::function<void()> listener) {
  return InterstitialReady.Add(std::move(listener));
}
void DummyAdManager::RemoveInterstitialReady(engine::EventHandle handle) { InterstitialReady.Remove(handle); }
engine::EventHandle DummyAdManager::AddInterstitialLoadFailed(std::function<void()> listener) {
  return InterstitialLoadFailed.Add(std::move(listener));
}
void DummyAdManager::RemoveInterstitialLoadFailed(engine::EventHandle handle) { InterstitialLoadFailed.Remove(handle); }
// As with rewarded videos, showing an interstitial reports the close without an open.
engine::EventHandle DummyAdManager::AddInterstitialOpened(std::function<void()> listener) {
  return InterstitialOpened.Add(std::move(listener));
}
void DummyAdManager::RemoveInterstitialOpened(engine::EventHandle handle) { InterstitialOpened.Remove(handle); }
// This is the one interstitial event that ShowInterstitial raises, with the value true.
engine::EventHandle DummyAdManager::AddInterstitialClosed(std::function<void(bool)> listener) {
  return InterstitialClosed.Add(std::move(listener));
}
void DummyAdManager::RemoveInterstitialClosed(engine::EventHandle handle) { InterstitialClosed.Remove(handle); }
// The banner events from here on follow the same pattern as the others: the listener is stored and
// its handle returned, and the show methods do not touch them.
engine::EventHandle DummyAdManager::AddBannerLoaded(std::function<void()> listener) {
  return BannerLoaded.Add(std::move(listener));
}
void DummyAdManager::RemoveBannerLoaded(engine::EventHandle handle) { BannerLoaded.Remove(handle); }
engine::EventHandle DummyAdManager::AddBannerLoadFailed(std::function<void()> listener) {
  return BannerLoadFailed.Add(std::move(listener));
}
void DummyAdManager::RemoveBannerLoadFailed(engine::EventHandle handle) { BannerLoadFailed.Remove(handle); }
engine::EventHandle DummyAdManager::AddBannerClicked(std::function<void()> listener) {
  return BannerClicked.Add(std::move(listener));
}
void DummyAdManager::RemoveBannerClicked(engine::EventHandle handle) { BannerClicked.Remove(handle); }
engine::EventHandle DummyAdManager::AddBannerLeftApplication(std::function<void()> listener) {
  return BannerLeftApplication.Add(std::move(listener));
}
void DummyAdManager::RemoveBannerLeftApplication(engine::EventHandle handle) { BannerLeftApplication.Remove(handle); }
engine::EventHandle DummyAdManager::AddBannerVisibilityChanged(std::function<void(bool)> listener) {
  return BannerVisibilityChanged.Add(std::move(listener));
}
void DummyAdManager::RemoveBannerVisibilityChanged(engine::EventHandle handle) {
  BannerVisibilityChanged.Remove(handle);
}
// The show methods report no impression, so ad revenue tracking hooked up here gets nothing from
// them.
engine::EventHandle DummyAdManager::AddImpressionSuccess(std::function<void(const ImpressionData&)> listener) {
  return ImpressionSuccess.Add(std::move(listener));
}
void DummyAdManager::RemoveImpressionSuccess(engine::EventHandle handle) { ImpressionSuccess.Remove(handle); }
engine::EventHandle DummyAdManager::AddInterstitialClicked(std::function<void()> listener) {
  return InterstitialClicked.Add(std::move(listener));
}
void DummyAdManager::RemoveInterstitialClicked(engine::EventHandle handle) { InterstitialClicked.Remove(handle); }

}  // namespace tavo
