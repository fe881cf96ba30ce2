/*
 * Keeps a listener list for each ad event and answers ad requests on the spot, without a network.
 * The handle an Add method returns is what the matching Remove takes, so a subscriber has to keep
 * it. Availability is a constant and the load calls are empty, so a caller that polls availability
 * gets on at once, while one that waits for a ready or loaded event keeps waiting. TavoCore makes
 * this object only when it finds no IAdManager component under its own object, owns it in its
 * placeholder list and calls Initialize once at start-up.
 */
#pragma once
// DummyAdManager: advertising when no component serves it. Every ad is "available" and every
// show succeeds at once: ShowInterstitial raises InterstitialClosed(true); ShowRewardedVideo
// raises RewardedVideoRewarded(placement), then RewardedVideoClosed(true), then calls the
// callback with (placement, true). Nothing else is raised; it reports itself never initialized.

#include <functional>
#include <string>

#include "engine/core/event.h"
#include "sdk/common/i_ad_manager.h"

namespace tavo {

class DummyAdManager final : public IAdManager {
 public:
  engine::EventHandle AddInitialized(ManagerInitialization listener) override;
  void RemoveInitialized(engine::EventHandle handle) override;
  // Logs "Dummy Ad Manager Initialization."
  void Initialize() override;
  // Stays false even after Initialize, so code that waits for this flag before showing ads does
  // not go on with this manager. The odd spelling is the interface's: `override` stops the build
  // if only one side is renamed.
  bool IsInitalized() const override { return false; }
  void Dispose() override {}

  engine::EventHandle AddRewardedVideoAvailabilityChanged(std::function<void(bool)> listener) override;
  void RemoveRewardedVideoAvailabilityChanged(engine::EventHandle handle) override;
  engine::EventHandle AddRewardedVideoOpened(std::function<void()> listener) override;
  void RemoveRewardedVideoOpened(engine::EventHandle handle) override;
  engine::EventHandle AddRewardedVideoClosed(std::function<void(bool)> listener) override;
  void RemoveRewardedVideoClosed(engine::EventHandle handle) override;
  engine::EventHandle AddRewardedVideoClicked(std::function<void(const std::string&)> listener) override;
  void RemoveRewardedVideoClicked(engine::EventHandle handle) override;
  engine::EventHandle AddRewardedVideoRewarded(std::function<void(const std::string&)> listener) override;
  void RemoveRewardedVideoRewarded(engine::EventHandle handle) override;
  engine::EventHandle AddInterstitialReady(std::function<void()> listener) override;
  void RemoveInterstitialReady(engine::EventHandle handle) override;
  engine::EventHandle AddInterstitialLoadFailed(std::function<void()> listener) override;
  void RemoveInterstitialLoadFailed(engine::EventHandle handle) override;
  engine::EventHandle AddInterstitialOpened(std::function<void()> listener) override;
  void RemoveInterstitialOpened(engine::EventHandle handle) override;
  engine::EventHandle AddInterstitialClosed(std::function<void(bool)> listener) override;
  void RemoveInterstitialClosed(engine::EventHandle handle) override;
  engine::EventHandle AddBannerLoaded(std::function<void()> listener) override;
  void RemoveBannerLoaded(engine::EventHandle handle) override;
  engine::EventHandle AddBannerLoadFailed(std::function<void()> listener) override;
  void RemoveBannerLoadFailed(engine::EventHandle handle) override;
  engine::EventHandle AddBannerClicked(std::function<void()> listener) override;
  void RemoveBannerClicked(engine::EventHandle handle) override;
  engine::EventHandle AddBannerLeftApplication(std::function<void()> listener) override;
  void RemoveBannerLeftApplication(engine::EventHandle handle) override;
  engine::EventHandle AddBannerVisibilityChanged(std::function<void(bool)> listener) override;
  void RemoveBannerVisibilityChanged(engine::EventHandle handle) override;
  engine::EventHandle AddImpressionSuccess(std::function<void(const ImpressionData&)> listener) override;
  void RemoveImpressionSuccess(engine::EventHandle handle) override;
  engine::EventHandle AddInterstitialClicked(std::function<void()> listener) override;
  void RemoveInterstitialClicked(engine::EventHandle handle) override;

  void DestroyBanner() override {}
  // True with no LoadInterstitial before it; a caller that loads only when this is false does not
  // load at all here.
  bool IsInterstitialAvailable() const override { return true; }
  bool IsRewardedAvailable() const override { return true; }
  // Raises neither BannerLoaded nor BannerLoadFailed, so no layout step should depend on one of
  // them arriving.
  void LoadBanner(std::string_view /*placement*/) override {}
  void LoadInterstitial() override {}
  void ShowInterstitial(std::string_view placement) override;
  // One show reports the reward twice, through the event and through the callback, so a game must
  // grant it in just one of the two places.
  void ShowRewardedVideo(std::string_view placement, RewardedVideoResult callback) override;
  void ToggleBanner(bool /*show*/) override {}
  // The flag is not stored: after ToggleNoAds(true) interstitials still count as available.
  void ToggleNoAds(bool /*noAds*/) override {}

 private:
  engine::Event<> Initialized;
  engine::Event<bool> RewardedVideoAvailabilityChanged;
  engine::Event<> RewardedVideoOpened;
  engine::Event<bool> RewardedVideoClosed;
  // The string comes by reference, so a listener that needs it after the call has to take its own
  // copy.
  engine::Event<const std::string&> RewardedVideoClicked;
  engine::Event<const std::string&> RewardedVideoRewarded;
  engine::Event<> InterstitialReady;
  engine::Event<> InterstitialLoadFailed;
  engine::Event<> InterstitialOpened;
  engine::Event<bool> InterstitialClosed;
  engine::Event<> BannerLoaded;
  engine::Event<> BannerLoadFailed;
  engine::Event<> BannerClicked;
  engine::Event<> BannerLeftApplication;
  engine::Event<bool> BannerVisibilityChanged;
  engine::Event<const ImpressionData&> ImpressionSuccess;
  engine::Event<> InterstitialClicked;
};

}  // namespace tavo
