/*
 * Declares the contract for showing ads as pure virtual methods, so callers depend on no
 * particular ad service. A caller subscribes through the Add/Remove pairs, asks whether an ad is
 * available, and then loads or shows it. Outcomes come back through the events and, for rewarded
 * videos alone, also through a callback passed with the call.
 */
#pragma once
// IAdManager: rewarded videos, interstitials and banners. A placement is a text.

#include <functional>
#include <string>
#include <string_view>

#include "sdk/common/i_manager.h"

namespace tavo {

// The virtual base gives a class that implements several manager interfaces a single IManager
// part, so Initialize and the Initialized listeners are not ambiguous in it.
class IAdManager : public virtual IManager {
 public:
  // Events, each an add/remove pair.
  virtual engine::EventHandle AddRewardedVideoAvailabilityChanged(std::function<void(bool)> listener) = 0;
  // Unsubscribing goes by handle because two std::function objects cannot be compared, so the
  // listener itself could not be found again.
  virtual void RemoveRewardedVideoAvailabilityChanged(engine::EventHandle handle) = 0;
  virtual engine::EventHandle AddRewardedVideoOpened(std::function<void()> listener) = 0;
  virtual void RemoveRewardedVideoOpened(engine::EventHandle handle) = 0;
  // DummyAdManager raises this with true, after the rewarded event.
  virtual engine::EventHandle AddRewardedVideoClosed(std::function<void(bool)> listener) = 0;
  virtual void RemoveRewardedVideoClosed(engine::EventHandle handle) = 0;
  virtual engine::EventHandle AddRewardedVideoClicked(std::function<void(const std::string&)> listener) = 0;
  virtual void RemoveRewardedVideoClicked(engine::EventHandle handle) = 0;
  // The text is the placement in DummyAdManager, the same one that ShowRewardedVideo was given.
  virtual engine::EventHandle AddRewardedVideoRewarded(std::function<void(const std::string&)> listener) = 0;
  virtual void RemoveRewardedVideoRewarded(engine::EventHandle handle) = 0;
  virtual engine::EventHandle AddInterstitialReady(std::function<void()> listener) = 0;
  virtual void RemoveInterstitialReady(engine::EventHandle handle) = 0;
  virtual engine::EventHandle AddInterstitialLoadFailed(std::function<void()> listener) = 0;
  virtual void RemoveInterstitialLoadFailed(engine::EventHandle handle) = 0;
  virtual engine::EventHandle AddInterstitialOpened(std::function<void()> listener) = 0;
  virtual void RemoveInterstitialOpened(engine::EventHandle handle) = 0;
  virtual engine::EventHandle AddInterstitialClosed(std::function<void(bool)> listener) = 0;
  virtual void RemoveInterstitialClosed(engine::EventHandle handle) = 0;
  virtual engine::EventHandle AddBannerLoaded(std::function<void()> listener) = 0;
  virtual void RemoveBannerLoaded(engine::EventHandle handle) = 0;
  virtual engine::EventHandle AddBannerLoadFailed(std::function<void()> listener) = 0;
  virtual void RemoveBannerLoadFailed(engine::EventHandle handle) = 0;
  virtual engine::EventHandle AddBannerClicked(std::function<void()> listener) = 0;
  virtual void RemoveBannerClicked(engine::EventHandle handle) = 0;
  virtual engine::EventHandle AddBannerLeftApplication(std::function<void()> listener) = 0;
  virtual void RemoveBannerLeftApplication(engine::EventHandle handle) = 0;
  virtual engine::EventHandle AddBannerVisibilityChanged(std::function<void(bool)> listener) = 0;
  virtual void RemoveBannerVisibilityChanged(engine::EventHandle handle) = 0;
  // The data arrives by reference, so a listener that needs it after the call keeps a copy.
  virtual engine::EventHandle AddImpressionSuccess(std::function<void(const ImpressionData&)> listener) = 0;
  virtual void RemoveImpressionSuccess(engine::EventHandle handle) = 0;
  virtual engine::EventHandle AddInterstitialClicked(std::function<void()> listener) = 0;
  virtual void RemoveInterstitialClicked(engine::EventHandle handle) = 0;

  virtual void DestroyBanner() = 0;
  virtual bool IsInterstitialAvailable() const = 0;
  virtual bool IsRewardedAvailable() const = 0;
  // The banner's placement is given here, at load time; ToggleBanner takes only the flag.
  virtual void LoadBanner(std::string_view placement) = 0;
  // Takes no placement, unlike the banner: for an interstitial it is named when the ad is shown.
  virtual void LoadInterstitial() = 0;
  virtual void ShowInterstitial(std::string_view placement) = 0;
  // The placement is a view into the caller's text, so an implementation that finishes after
  // returning must copy it first. The callback may be empty and has to be tested before it is
  // called.
  virtual void ShowRewardedVideo(std::string_view placement, RewardedVideoResult callback) = 0;
  virtual void ToggleBanner(bool show) = 0;
  virtual void ToggleNoAds(bool noAds) = 0;
};

}  // namespace tavo
