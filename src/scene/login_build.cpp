// The daily reward dialog: the seven days of the login calendar (six cells in two rows and
// the wide seventh with its big gift), then the play-time rewards: four targets along a bar
// that fills with the minutes played, a countdown to the next one and its claim button.
#include <fmt/format.h>

#include "core/timer_counter.h"
#include "data/configuration.h"
#include "data/load_save_data.h"
#include "features/daily_login_dialog.h"
#include "features/progression_table.h"
#include "scene/daily_build.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using render::Color;

namespace {

// Three of these side by side with two gaps of 20 come to 3 * 284 + 2 * 20 = 892 units, the width
// given to the seventh day's cell, so a change here needs the same change there.
constexpr Vec2 kCellSize{284.0f, 300.0f};
constexpr Color kHighlight{1.0f, 0.85f, 0.28f, 0.9f};
// Translucent, so the day's picture and text still show through the cover laid over the cell.
constexpr Color kCover{0.3f, 0.28f, 0.36f, 0.55f};

// Falls back to the plain gift icon when there is no Configuration instance or the list has no
// reward at `i`, so callers may pass an empty list or an index past its end.
std::string PictureOf(const std::vector<Kestrix::RewardData>& rewards, std::size_t i = 0) {
  const Kestrix::Configuration* config = Kestrix::Configuration::instance();
  if (!config || i >= rewards.size()) return "icon_gift";
  return config->GetSpriteSpinReward(rewards[i].rewardType);
}

// Builds one day's cell and hands its widgets to the LoginItem on it. `row` may be null when the
// calendar has no data for the day; the cell is then built with the gift icon and no extra gifts.
// The glow, the cover, the tick and the extra gifts all start hidden and the button starts dead,
// so a new cell shows no claim state until the item is given one.
Kestrix::LoginItem& Cell(Engine& engine, GameObject& parent, int day, Vec2 position, Vec2 size,
                         const Kestrix::LoginData* row) {
  GameObject& cell = UiBox(engine, parent, fmt::format("Day{}", day), kTopCentre, position, size);
  auto& item = cell.AddComponent<Kestrix::LoginItem>();
  GameObject& glow = UiBox(engine, cell, "Highlight", kCentre, {}, size + Vec2(36.0f));
  AddImage(glow, "ui_glow", kHighlight, false);
  glow.SetActive(false);
  item.highlight = &glow;
  ui::UIImage& face = AddPlate(cell, art::slice::kCard, Color::White());
  auto& button = cell.AddComponent<ui::UIButton>();
  button.targetGraphic = &face;
  button.pressedScale = 0.94f;
  // The cell can't be pressed until something turns this on.
  button.interactable = false;
  item.button = &button;
  item.dayText =
      &Outline(UiLabel(engine, cell, "DayText", kTopCentre, {0.0f, -38.0f}, {size.x - 20.0f, 56.0f},
                       fmt::format("Day {}", day), 42.0f, ui_look::kLight),
               ui_look::kThinOutline);
  // A named empty list lets the reference below bind to either side without copying the row's
  // rewards, and it lives as long as that reference.
  const std::vector<Kestrix::RewardData> none;
  const std::vector<Kestrix::RewardData>& rewards = row ? row->listReward : none;
  // The big gift shows every reward of its row side by side, centred together.
  const float spread = 160.0f;
  // Shifts the first picture left so that the whole group is centred: one reward sits at 0, two at
  // -80 and 80, three at -160, 0 and 160. The empty case is taken apart because size() - 1 would
  // wrap round to a huge unsigned number.
  const float firstX =
      -0.5f * spread * static_cast<float>(rewards.empty() ? 0 : rewards.size() - 1);
  GameObject& picture = UiBox(engine, cell, "Reward", kCentre, {firstX, -4.0f}, {130.0f, 130.0f});
  item.rewardImg = &AddImage(picture, PictureOf(rewards), Color::White(), false);
  auto& pulse = picture.AddComponent<anim::Animator>();
  pulse.AddState("Ready", PulseClip("Ready", 1.12f, 0.9f, true));
  pulse.defaultState = "Ready";
  // The picture stays still until the animator is enabled; the state is already in place for that
  // moment.
  pulse.SetEnabled(false);
  item.rewardAnim = &pulse;
  // Starts at 1 because the first reward is already shown by `picture`. `listGifts` therefore
  // holds only the extra ones and stays empty for a day with a single reward.
  for (std::size_t i = 1; i < rewards.size(); ++i) {
    const float x = firstX + spread * static_cast<float>(i);
    GameObject& gift =
        UiBox(engine, cell, fmt::format("Gift{}", i), kCentre, {x, -4.0f}, {120.0f, 120.0f});
    AddImage(gift, PictureOf(rewards, i), Color::White(), false);
    gift.SetActive(false);
    item.listGifts.emplace_back(&gift);
  }
  // Placed at firstX, so the amount stands under the first reward and not under the middle of a
  // group.
  item.rewardText = &Outline(UiLabel(engine, cell, "Amount", kBottomCentre, {firstX, 40.0f},
                                     {size.x - 20.0f, 54.0f}, "", 44.0f, ui_look::kGoldText),
                             ui_look::kThinOutline);
  GameObject& cover = UiFill(engine, cell, "Disable");
  AddPlate(cover, art::slice::kCard, kCover, false);
  cover.SetActive(false);
  item.disable = &cover;
  GameObject& tick = UiBox(engine, cell, "ClaimTick", kCentre, {0.0f, 0.0f}, {120.0f, 120.0f});
  AddImage(tick, "icon_tick", Color::White(), false);
  tick.SetActive(false);
  item.claimTick = &tick;
  return item;
}

// Each turn of the loop adds one bar to `sliderAMReward` and one marker to `listTargets`, so the
// same index in both lists means the same target. Keep the two additions in step.
void BuildOnlineSection(Engine& engine, GameObject& panel, Kestrix::DailyLoginDialog& dialog) {
  GameObject& section =
      UiBox(engine, panel, "OnlineReward", kBottomCentre, {0.0f, 300.0f}, {900.0f, 420.0f});
  AddPlate(section, art::slice::kWell, Color::White(), false);
  dialog.onlineReward = &section;
  Outline(UiLabel(engine, section, "Title", kTopCentre, {0.0f, -44.0f}, {800.0f, 60.0f},
                  "PLAY TIME REWARDS", 44.0f, ui_look::kGoldText),
          ui_look::kThinOutline);
  const Kestrix::ProgressionTable table = Kestrix::ReadProgressionTable();
  constexpr float kBarWidth = 760.0f;
  constexpr int kTargets = 4;
  // 760 / 4 = 190 units for each target, which puts the segment centres at -285, -95, 95 and 285.
  const float segment = kBarWidth / kTargets;
  for (int i = 0; i < kTargets; ++i) {
    const float x = -kBarWidth * 0.5f + segment * (static_cast<float>(i) + 0.5f);
    // Drawn 8 units narrower than its share, which leaves a gap between neighbouring segments.
    GameObject& track = UiBox(engine, section, fmt::format("Segment{}", i), kCentre, {x, -70.0f},
                              {segment - 8.0f, 40.0f});
    AddPlate(track, art::slice::kBarBack, Color::White(), false);
    GameObject& fill = UiBox(engine, track, "Fill", kCentre, {}, {segment - 16.0f, 30.0f});
    ui::UIImage& bar = AddPlate(fill, art::slice::kBar, ui_look::kCashBar, false);
    // The bar is four separate fills, not one long one, so each segment is filled on its own, from
    // empty.
    bar.fillMethod = ui::FillMethod::Horizontal;
    bar.SetFillAmount(0.0f);
    dialog.sliderAMReward.emplace_back(&bar);

    // Comes to the same centre as `x`: for the first target -380 + 190 - 95 = -285. The marker
    // thus stands over the middle of its segment.
    const float markerX = -kBarWidth * 0.5f + segment * static_cast<float>(i + 1) - segment * 0.5f;
    GameObject& marker = UiBox(engine, section, fmt::format("Target{}", i), kCentre,
                               {markerX, 40.0f}, {150.0f, 150.0f});
    auto& divider = marker.AddComponent<Kestrix::AMDivider>();
    GameObject& ready = UiBox(engine, marker, "Ready", kCentre, {}, {170.0f, 170.0f});
    AddImage(ready, "ui_glow", kHighlight, false);
    auto& pulse = ready.AddComponent<anim::Animator>();
    pulse.AddState("Ready", PulseClip("Ready", 1.15f, 0.8f, true));
    pulse.defaultState = "Ready";
    // The pulse lives on the glow's own object, so hiding that object hides the glow along with
    // it.
    ready.SetActive(false);
    divider.anim = &pulse;
    AddImage(marker, "ui_tile", Color::White(), false);
    // The table may hold fewer than four entries; a target beyond its end gets an empty prize and
    // so the gift icon. Only the first reward of an entry is pictured.
    const std::vector<Kestrix::RewardData> prize =
        static_cast<std::size_t>(i) < table.onlineRewards.size()
            ? table.onlineRewards[static_cast<std::size_t>(i)]
            : std::vector<Kestrix::RewardData>{};
    divider.displayPrice =
        &AddImage(UiBox(engine, marker, "Prize", kCentre, {0.0f, 12.0f}, {90.0f, 90.0f}),
                  PictureOf(prize), Color::White(), false);
    divider.minsText = &Outline(UiLabel(engine, marker, "Minutes", kBottomCentre, {0.0f, 22.0f},
                                        {140.0f, 44.0f}, "", 36.0f, ui_look::kLight),
                                ui_look::kThinOutline);
    GameObject& tick = UiBox(engine, marker, "Tick", kTopRight, {-24.0f, -24.0f}, {64.0f, 64.0f});
    AddImage(tick, "icon_tick", Color::White(), false);
    tick.SetActive(false);
    divider.tickGo = &tick;
    dialog.listTargets.emplace_back(&divider);
  }
  ui::UIText& left = Outline(UiLabel(engine, section, "MinLeft", kBottomCentre, {-200.0f, 70.0f},
                                     {300.0f, 70.0f}, "00:00", 54.0f, ui_look::kLight));
  dialog.minLeft = &left;
  dialog.claimOnlineButton =
      &UiPlateButton(engine, section, "ClaimOnlineButton", kBottomCentre, {180.0f, 70.0f},
                     {320.0f, 110.0f}, ui_look::kMainButton, "CLAIM");
}

}  // namespace

// Fills the dialog's fields piece by piece and binds the buttons at the end.
void BuildLoginDialog(Engine& engine, SceneParts& parts) {
  GameObject& root =
      FeatureDialogRoot(engine, parts, "DailyLoginDialog", Kestrix::DialogType::Login);
  auto& dialog = root.AddComponent<Kestrix::DailyLoginDialog>();
  dialog.timerOnline = &root.AddComponent<Kestrix::TimerCounter>();
  GameObject& panel = FeaturePanel(engine, root, {1000.0f, 1700.0f}, "DAILY REWARD");

  // Kept in a local for the whole build because the cells are given pointers into it. Cell only
  // reads through them while building, so they need not outlive this function.
  const std::vector<Kestrix::LoginData> rows = Kestrix::LoadSaveData::GetLoginData();
  // Looks a day up by its number, not by its place in the list, so the data may be in any order or
  // have gaps. The first match wins if a day appears twice.
  auto row = [&rows](int day) -> const Kestrix::LoginData* {
    for (const Kestrix::LoginData& r : rows)
      if (r.day == day) return &r;
    return nullptr;
  };
  for (int day = 1; day <= 6; ++day) {
    const int column = (day - 1) % 3, line = (day - 1) / 3;
    const Vec2 at{(static_cast<float>(column) - 1.0f) * (kCellSize.x + 20.0f),
                  -270.0f - static_cast<float>(line) * (kCellSize.y + 20.0f)};
    dialog.listItems.emplace_back(&Cell(engine, panel, day, at, kCellSize, row(day)));
  }
  const Vec2 wide{892.0f, 250.0f};
  // Added after days 1 to 6, so that `listItems[day - 1]` is the cell of that day.
  dialog.listItems.emplace_back(&Cell(engine, panel, 7, {0.0f, -880.0f}, wide, row(7)));

  GameObject& tip = UiBox(engine, panel, "Tip", kBottomCentre, {0.0f, 640.0f}, {860.0f, 56.0f});
  AddText(tip, "Come back tomorrow for the next day's reward", 34.0f, ui_look::kInk);
  dialog.tip = &tip;
  BuildOnlineSection(engine, panel, dialog);
  dialog.backButton = &CloseCross(engine, panel, "BackButton");
  // Stays last: the cells, the claim button and the back button have all been assigned by now.
  dialog.BindButtons();
}

}  // namespace kx::scene
