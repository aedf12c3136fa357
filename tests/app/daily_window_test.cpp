// The daily features in a real (hidden) window, played with mouse clicks alone: the calendar
// that opens on a new day is claimed, the more menu unfolds over its darkening overlay, the
// wheel spins and lands, its prize is claimed, and the settings switch the music and the
// sound off so the mixer renders silence. Regions of the frame are compared, never whole
// pictures. Needs an X display (xvfb-run); skipped without one.
//
// With KESTRIX_README_PICTURES=DIR set, the calendar and the turning wheel are also written
// there (login_calendar.png, wheel.png) at the README's size; scripts/screenshots does that.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bot_targets.h"
#include "app/session.h"
#include "device/audio_handler.h"
#include "features/daily_login_dialog.h"
#include "features/more_button.h"
#include "features/spin_dialog.h"
#include "features/three_days_mission_dialog.h"
#include "floor/kestrix_manager.h"
#include "platform/device/clock.h"
#include "platform/gl/frame_png.h"
#include "platform/sdk/ad_network.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"
#include "store/starter_pack_offer.h"
#include "support/hidden_window.h"
#include "support/scratch_folder.h"
#include "support/window_click.h"
#include "ui/giftbox_dialog.h"
#include "ui/reward_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/ui_manager.h"

namespace kx::app {
namespace {

using engine::Vec2;
using Kestrix::DialogType;

constexpr float kFrame = 1.0f / 60.0f;

// 9:00 local on 5 January 2027 (the clock follows the frames).
device::SystemTime Morning() { return device::SystemTime{} + std::chrono::seconds(1'799'139'600); }

// A player on day 4 of the calendar, back on a new day, with a free spin.
constexpr const char* kSave =
    R"({"totalMoney":2000.0,"currentMoney":1600.0,"notePerSecsIdle":2.8,"speedIdx":4,)"
    R"("listOwn":[{"currency":1,"num":5},{"currency":2,"num":2000},{"currency":3,"num":5}],)"
    R"("robotNum":0,"goldNum":0,"currentMile":2,"currentRuby":0,"loginCount":3,"timeFirstLogin":0,)"
    R"("spinFree":1,"listTasks":[]})";

class DailyInAWindow {
 public:
  DailyInAWindow(int width, int height)
      : width_(width),
        height_(height),
        previousFolder_(storage::DataFolder()),
        folder_("daily_window") {}
  ~DailyInAWindow() {
    if (session_) session_->Quit();
    display_.Close();  // while the session's engine is still there
    session_.reset();
    device::ClearTestClock();
    storage::SetDataFolder(previousFolder_);
    storage::ReopenSettings();
  }

  bool Start(std::string& error) {
    {
      // Saved a minute before this morning's start, so no welcome-back sum comes in between.
      storage::WriteFileAtomically(folder_.Path() / "PlayerData.txt", std::string(kSave) + "\n",
                                   Morning() - std::chrono::minutes(1));
      // The last new day was yesterday; the hint was seen long ago.
      const int today = static_cast<int>(std::floor(device::ToOleDate(Morning())));
      std::ofstream(folder_.Path() / "settings.json")
          << R"({"version":1,"values":{"Daily":")" << today - 1
          << R"(","Number":3,"COMPLETE_TUTORIAL":1}})";
    }
    device::SetTestClock(Morning(), 0);
    if (!display_.Open(error, width_, height_)) return false;
    RunOptions run;
    run.seed = 5;
    run.seedGiven = true;
    run.dataDir = folder_.Path();
    session_ = std::make_unique<GameSession>(run);
    session_->Start();
    session_->SynthesiseSounds();  // the test listens to the mix: real samples, no card
    return display_.DrawInto(session_->engine(), error);
  }

  // Steps frames until `done` (at most `seconds`); answers whether `done` came true.
  bool PlayUntil(
      double seconds, const std::function<bool()>& done = [] { return false; }) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) {
      if (done()) return true;
      display_.PumpEvents();
      device::AdvanceTestClock(std::chrono::duration<double>(kFrame));
      session_->StepFrame(kFrame);
      display_.Present();
    }
    return done();
  }

  // A mouse click on the button, through SDL's queue; false when nothing of it can be hit.
  bool Click(ui::UISelectable* button) {
    if (!button) return false;
    const std::optional<Vec2> point = ButtonTapPoint(engine(), *button, tester_);
    if (!point) return false;
    if (!kx::testing_support::PushClick(*point)) return false;
    PlayUntil(0.1);
    return true;
  }
  bool Click(engine::GameObject* object) {
    return Click(object ? object->GetComponentInChildren<ui::UIButton>() : nullptr);
  }
  bool Click(ui::UIButton* button) { return Click(static_cast<ui::UISelectable*>(button)); }

  render::FrameImage Frame() const { return display_.Frame(); }
  // The mean brightness (0..765) of a UI object's rectangle in the frame.
  double Brightness(const render::FrameImage& frame, const engine::GameObject& object) {
    const ui::Rect rect = ui::WorldRectOf(object);
    const ui::Canvas* canvas = engine().FindObjectOfType<ui::Canvas>();
    const Vec2 a = canvas->ReferenceToScreen({rect.min.x, rect.max().y});
    const Vec2 b = canvas->ReferenceToScreen({rect.max().x, rect.min.y});
    double sum = 0.0;
    int n = 0;
    for (int y = std::max(0, static_cast<int>(a.y));
         y < std::min(frame.height, static_cast<int>(b.y)); ++y)
      for (int x = std::max(0, static_cast<int>(a.x));
           x < std::min(frame.width, static_cast<int>(b.x)); ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                               static_cast<std::size_t>(x)) *
                              4;
        sum += frame.rgba[i] + frame.rgba[i + 1] + frame.rgba[i + 2];
        ++n;
      }
    return n ? sum / n : 0.0;
  }
  // How many pixels of the object's rectangle differ between two frames.
  int Changed(const render::FrameImage& a, const render::FrameImage& b,
              const engine::GameObject& object) {
    const ui::Rect rect = ui::WorldRectOf(object);
    const ui::Canvas* canvas = engine().FindObjectOfType<ui::Canvas>();
    const Vec2 p = canvas->ReferenceToScreen({rect.min.x, rect.max().y});
    const Vec2 q = canvas->ReferenceToScreen({rect.max().x, rect.min.y});
    int changed = 0;
    for (int y = std::max(0, static_cast<int>(p.y)); y < std::min(a.height, static_cast<int>(q.y));
         ++y)
      for (int x = std::max(0, static_cast<int>(p.x)); x < std::min(a.width, static_cast<int>(q.x));
           ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) +
                               static_cast<std::size_t>(x)) *
                              4;
        if (std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) > 40)
          ++changed;
      }
    return changed;
  }
  void KeepPicture(const char* name) {
    const char* dir = std::getenv("KESTRIX_README_PICTURES");
    if (!dir || !*dir) return;
    std::string error;
    EXPECT_TRUE(render::gl::WriteFramePng(Frame(), std::filesystem::path(dir) / name, error))
        << error;
  }

  engine::Engine& engine() { return session_->engine(); }
  Kestrix::UIManager& ui() { return *engine().FindObjectOfType<Kestrix::UIManager>(true); }
  template <typename T>
  T* Dialog(DialogType type) {
    return ui().GetDialogComponent<T>(type);
  }

 private:
  int width_, height_;
  std::filesystem::path previousFolder_;
  kx::test::ScratchFolder folder_;
  std::unique_ptr<GameSession> session_;
  test::HiddenWindow display_;
  ui::HitTester tester_;
};

// Renders a block of the mix and answers its loudest sample.
float Loudest(audio::Mixer& mixer) {
  std::vector<float> block(2 * 2048);
  mixer.Render(block.data(), 2048);
  float peak = 0.0f;
  for (const float s : block) peak = std::max(peak, std::abs(s));
  return peak;
}

TEST(DailyFeaturesDisplay, CalendarMoreMenuWheelAndSettingsWithTheMouse) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const bool pictures = std::getenv("KESTRIX_README_PICTURES") != nullptr;
  DailyInAWindow game(pictures ? 540 : 270, pictures ? 960 : 480);
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;

  // A new day: the calendar opens by itself with day 4 ready; a click claims it.
  auto* login = game.Dialog<Kestrix::DailyLoginDialog>(DialogType::Login);
  ASSERT_TRUE(game.PlayUntil(4.0, [&] { return login->IsShown(); }))
      << "the calendar opens on a new day";
  game.PlayUntil(0.5);
  game.KeepPicture("login_calendar.png");
  Kestrix::LoginItem* day4 = login->listItems[3].get();
  ASSERT_EQ(day4->loginStt, Kestrix::LoginStatus::READY);
  ASSERT_TRUE(game.Click(day4->button.get()));
  auto* box = game.Dialog<Kestrix::GiftBoxDialog>(DialogType::Giftbox);
  ASSERT_TRUE(box->IsShown());
  ASSERT_TRUE(game.PlayUntil(3.0, [&] { return box->claimBtn->activeInHierarchy(); }));
  ASSERT_TRUE(game.Click(box->claimBtn.get()));
  ASSERT_TRUE(game.PlayUntil(4.0, [&] { return !box->IsShown(); }));
  game.PlayUntil(0.3);
  EXPECT_EQ(day4->loginStt, Kestrix::LoginStatus::CLAIMED) << "ticked once the box has paid";
  EXPECT_EQ(game.engine().FindObjectOfType<Kestrix::KestrixManager>(true)->playerData.currentRuby,
            5);
  ASSERT_TRUE(game.Click(login->backButton.get()));
  EXPECT_FALSE(login->IsShown());

  // The more menu unfolds and darkens the floor behind it.
  auto* more = game.engine().FindObjectOfType<Kestrix::MoreButton>();
  ASSERT_NE(more, nullptr);
  engine::GameObject& overlay = *more->overlay;
  game.PlayUntil(0.2);
  const double before = game.Brightness(game.Frame(), overlay);
  ASSERT_TRUE(game.Click(more->moreButton.get()));
  ASSERT_TRUE(game.PlayUntil(1.0, [&] { return more->_isAllowTouch; }));
  game.PlayUntil(0.2);
  EXPECT_TRUE(more->_isShow);
  EXPECT_LT(game.Brightness(game.Frame(), overlay), before * 0.7)
      << "the overlay darkens the screen";
  game.KeepPicture("more_menu.png");

  // The wheel: a click on its entry, a click on FREE SPIN; it turns, lands and offers the prize.
  ASSERT_TRUE(game.Click(more->spinButton.get()));
  auto* spin = game.Dialog<Kestrix::SpinDialog>(DialogType::Spin);
  ASSERT_TRUE(spin->IsShown());
  game.PlayUntil(0.4);
  EXPECT_EQ(spin->spinButtonText->text, "FREE SPIN");
  ASSERT_TRUE(game.Click(spin->spinButton.get()));
  EXPECT_TRUE(spin->IsBusy());
  game.PlayUntil(1.5);
  const render::FrameImage turning = game.Frame();
  game.PlayUntil(0.1);
  EXPECT_GT(game.Changed(turning, game.Frame(), *spin->wheelTransform), 500) << "the wheel turns";
  game.KeepPicture("wheel.png");
  auto* reward = game.Dialog<Kestrix::RewardDialog>(DialogType::Reward);
  ASSERT_TRUE(game.PlayUntil(30.0, [&] { return reward->IsShown(); })) << "the prize is offered";
  EXPECT_FLOAT_EQ(spin->WheelAngle(), Kestrix::SpinDialog::TargetAngle(spin->finalSlice->position))
      << "the wheel stands exactly on the drawn slice";
  game.PlayUntil(0.5);
  ASSERT_TRUE(game.Click(reward->claimButton.get()));
  ASSERT_TRUE(game.PlayUntil(3.0, [&] { return !spin->IsBusy(); }))
      << "the claim answers the wheel";
  EXPECT_EQ(spin->tally().freeSpins, 1);
  ASSERT_EQ(spin->tally().prizes.size(), 1u);
  // A claim may be followed by an interstitial advert over everything: it plays out first.
  ASSERT_TRUE(game.PlayUntil(12.0, [&] { return !reward->IsShown() && !sdk::Ads().Overlay(); }));
  game.PlayUntil(0.5);
  // A plain claim may also bring the starter pack offer: closed with its own button.
  auto* offer = game.Dialog<Kestrix::StarterPackDialog>(DialogType::StarterPackOffer);
  if (offer && offer->IsShown()) {
    ASSERT_TRUE(game.PlayUntil(
        3.0, [&] { return offer->goCloseButton && offer->goCloseButton->activeInHierarchy(); }));
    ASSERT_TRUE(game.Click(offer->goCloseButton.get()));
    ASSERT_TRUE(game.PlayUntil(1.0, [&] { return !offer->IsShown(); }));
  }
  ASSERT_TRUE(game.Click(spin->closeButton.get()));
  EXPECT_FALSE(spin->IsShown());

  // Settings from the list, still unfolded: music and sound off, and the mix goes silent.
  EXPECT_TRUE(more->_isShow) << "the list stays unfolded behind the dialogs";
  audio::Mixer& mixer = *Kestrix::AudioHandler::instance->musicChannel.mixer;
  EXPECT_GT(Loudest(mixer), 0.0f) << "the music plays";
  ASSERT_TRUE(game.Click(more->settingsButton.get()));
  auto* settings = game.Dialog<Kestrix::Settings>(DialogType::Settings);
  ASSERT_TRUE(settings->IsShown());
  game.PlayUntil(0.4);
  ASSERT_TRUE(game.Click(settings->musicToggle.get()));
  EXPECT_FALSE(settings->musicToggle->isOn()) << "the click flipped the music switch";
  float db = 0.0f;
  ASSERT_TRUE(mixer.GetFloat("BGM", db));
  EXPECT_FLOAT_EQ(db, -80.0f);
  EXPECT_EQ(storage::Settings().GetInt("BGM", 1), 0);
  ASSERT_TRUE(game.Click(settings->sfxToggle.get()));
  EXPECT_FALSE(settings->sfxToggle->isOn());
  game.PlayUntil(0.2);
  EXPECT_EQ(Loudest(mixer), 0.0f) << "with both switches off nothing is heard";
  game.KeepPicture("settings.png");
  ASSERT_TRUE(game.Click(settings->closeButton.get()));
  EXPECT_FALSE(settings->IsShown());

  // The missions: day 1's four rows, the first (spin the wheel) ticked by the spin above.
  ASSERT_TRUE(game.Click(more->missionButton.get()));
  auto* missions = game.Dialog<Kestrix::ThreeDaysMissionDialog>(DialogType::ThreeDaysMission);
  ASSERT_TRUE(missions->IsShown());
  game.PlayUntil(0.4);
  ASSERT_EQ(missions->listTasks.size(), 4u);
  EXPECT_TRUE(missions->listTasks[0]->goTick->activeInHierarchy());
  EXPECT_EQ(missions->listTasks[0]->progressText->text, "100.0%");
  game.KeepPicture("missions.png");
  ASSERT_TRUE(game.Click(missions->closeButton.get()));
  ASSERT_TRUE(game.Click(more->moreButton.get()));
  ASSERT_TRUE(game.PlayUntil(1.5, [&] { return more->_isAllowTouch; }));
  EXPECT_FALSE(more->overlay->activeSelf()) << "folded away";
}

}  // namespace
}  // namespace kx::app
