// House ads: request logging, banner state, interstitial closes and the once-only callback.
#include "engine/ads/HouseAds.h"
#include "engine/core/Clock.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Drives HouseAds through requests, clicks and time steps, and checks three things: the state it
// reports, the lines it logs and how often close callbacks run. Most tests own a local instance
// and advance it by hand with step(); one installs it as the shared service and lets World frames
// advance it. This helper keeps just the Info messages of a capture, in order, so a test can
// compare the whole request log at once.
std::vector<std::string> infoLines(const log::Capture& cap) {
  std::vector<std::string> out;
  for (auto& r : cap.records())
    if (r.level == LogLevel::Info) out.push_back(r.msg);
  return out;
}

TEST(HouseAds, EveryRequestIsLoggedAndTheBannerStateFollows) {
  log::Capture cap;
  HouseAds ads;
  ads.initialise();
  ads.showBanner(BannerPosition::Bottom, BannerSize::Smart);
  EXPECT_TRUE(ads.state().bannerShown);
  EXPECT_EQ(ads.state().bannerPosition, BannerPosition::Bottom);
  ads.initialise();  // repeated at every stage start
  ads.showBanner(BannerPosition::Top, BannerSize::Leaderboard);
  EXPECT_EQ(ads.state().bannerPosition, BannerPosition::Top);
  EXPECT_EQ(ads.state().bannerSize, BannerSize::Leaderboard);
  ads.hideBanner();
  EXPECT_FALSE(ads.state().bannerShown);
  ads.showInterstitial(nullptr);
  ads.click();
  // The whole list is compared, so a missing, extra or reordered Info line fails. The repeated
  // initialise must be logged again, and the click accounts for the closing line.
  EXPECT_EQ(infoLines(cap),
            (std::vector<std::string>{"ads: initialise", "ads: show banner bottom smart",
                                      "ads: initialise", "ads: show banner top 728x90",
                                      "ads: hide banner", "ads: show interstitial",
                                      "ads: interstitial closed"}));
  EXPECT_TRUE(ads.state().initialised);
}

TEST(HouseAds, AClickClosesTheInterstitialAndTheCallbackRunsOnce) {
  HouseAds ads;
  int closed = 0;
  ads.showInterstitial([&] { ++closed; });
  EXPECT_TRUE(ads.state().interstitialOpen);
  ads.click();
  // The second click and the long step both come after the close, and neither may run the callback
  // again.
  ads.click();
  ads.step(10);
  EXPECT_FALSE(ads.state().interstitialOpen);
  EXPECT_EQ(closed, 1);
}

TEST(HouseAds, TheInterstitialTimesOutOnItsOwn) {
  HouseAds ads;
  ads.setInterstitialDuration(3);
  int closed = 0;
  ads.showInterstitial([&] { ++closed; });
  // 29 steps of 0.1 s make 2.9 s, just short of the 3 s set above. The next step of 0.11 s reaches
  // 3.01 s, far enough past the limit that float rounding cannot decide the result.
  for (int i = 0; i < 29; ++i) ads.step(0.1f);
  EXPECT_TRUE(ads.state().interstitialOpen);
  EXPECT_EQ(closed, 0);
  ads.step(0.11f);
  EXPECT_FALSE(ads.state().interstitialOpen);
  ads.step(5);
  ads.click();
  EXPECT_EQ(closed, 1);
}

TEST(HouseAds, ANewInterstitialClosesTheOpenOneFirst) {
  log::Capture cap;
  HouseAds ads;
  std::vector<int> closed;
  ads.showInterstitial([&] { closed.push_back(1); });
  ads.showInterstitial([&] { closed.push_back(2); });
  // Opening the second has already run the first one's callback, and only that one. The elapsed
  // time must restart at 0, or the new interstitial would inherit the old one's age.
  EXPECT_EQ(closed, std::vector<int>{1});
  EXPECT_TRUE(ads.state().interstitialOpen);
  EXPECT_EQ(ads.state().interstitialElapsed, 0.f);
  ads.click();
  EXPECT_EQ(closed, (std::vector<int>{1, 2}));
  EXPECT_EQ(cap.count("ads: interstitial closed"), 2);
}

TEST(HouseAds, ACallbackMayAskForTheNextInterstitial) {
  HouseAds ads;
  int first = 0, second = 0;
  // The callback opens another interstitial while the first is still being closed. The close must
  // therefore not wipe the state the callback sets up, and the same click must not close the new
  // one as well.
  ads.showInterstitial([&] {
    ++first;
    ads.showInterstitial([&] { ++second; });
  });
  ads.click();
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(ads.state().interstitialOpen);
  ads.click();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST(HouseAds, AFailingCallbackIsLoggedAndTheGameGoesOn) {
  log::Capture cap;
  HouseAds ads;
  // The exception must not leave click(): the interstitial still ends up closed and exactly one
  // error is logged.
  ads.showInterstitial([] { throw std::runtime_error("SceneManager is gone"); });
  ads.click();
  EXPECT_FALSE(ads.state().interstitialOpen);
  EXPECT_TRUE(cap.contains("close callback failed: SceneManager is gone"));
  EXPECT_EQ(cap.count(LogLevel::Error), 1);
}

// Through the shared instance and the world's frames: unscaled time, so a paused game closes it.
TEST(HouseAds, TheSharedServiceTimesOutWhileTheGameIsPaused) {
  World world;
  AdService::setShared(std::make_unique<HouseAds>());
  auto& ads = static_cast<HouseAds&>(AdService::shared());
  int closed = 0;
  ads.showInterstitial([&] { ++closed; });
  world.clock().setTimeScale(0);
  // 179 frames at 1/60 s make about 2.98 s, and the three below bring it to about 3.03 s. That
  // brackets a 3 s default without relying on frame 180, where rounding could fall either way.
  for (int i = 0; i < 179; ++i) world.step(1 / 60.f);
  EXPECT_EQ(closed, 0);
  for (int i = 0; i < 3; ++i) world.step(1 / 60.f);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(ads.state().creative, 1);
  // The shared slot outlives this test, while the callback refers to the local `closed`, so the
  // slot is reset before the test returns.
  AdService::setShared(nullptr);
}

TEST(HouseAds, BannerExtents) {
  struct Case {
    BannerSize size;
    int w, h;
    glm::ivec2 extent;
    const char* name;
  };
  // Smart banners span the screen's width and take their height from the screen's: 90 at 1920, 50
  // at 720 and 32 at 400. The other sizes are fixed, so 1280x720 still gives 320x50.
  for (Case c : {Case{BannerSize::Smart, 1080, 1920, {1080, 90}, "smart"},
                 {BannerSize::Smart, 800, 400, {800, 32}, "smart"},
                 {BannerSize::Smart, 1280, 720, {1280, 50}, "smart"},
                 {BannerSize::Banner, 1280, 720, {320, 50}, "320x50"},
                 {BannerSize::MediumRectangle, 1280, 720, {300, 250}, "300x250"}}) {
    EXPECT_EQ(bannerExtent(c.size, c.w, c.h), c.extent) << c.name << " " << c.w << "x" << c.h;
    EXPECT_EQ(bannerSizeName(c.size), c.name);
  }
}

}  // namespace
