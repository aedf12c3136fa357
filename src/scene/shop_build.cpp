// The shop: the packs on sale and what each grants, the names and icons of the benefits, the
// shop tab's page and the dialogs of spending (remove ads, the starter-pack offer, not enough
// cash, the slot and wallet upgrade dialogs).
//
// Shop page (a scrolling list under its header): the starter pack, the city box and remove
// ads as wide cards, then the ruby section (kRubySectionTop down the list, where the top
// bar's ruby count scrolls to): the free daily ruby button and the three ruby packs side by
// side. Every pack card's price button opens the store's purchase sheet.
//
// The packs grant what their cards show, nothing more: no pack carries a benefit kind the game
// does not grant (boosters, rare items), so a card never promises what a buyer will not get.
#include "features/badges.h"
#include "scene/scene_build.h"
#include "scene/scene_widgets.h"
#include "store/iap.h"
#include "store/shop_screens.h"
#include "store/starter_pack_offer.h"
#include "ui/upgrade_dialogs.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using render::Color;
using Vantorgames::IAP::IAPBenefitData;
using Vantorgames::IAP::KindOfBenefit;
using Vantorgames::IAP::ShopItemType;

namespace {

// The header and the list share this value: it is the header box's height and also the list's top
// inset, so the list starts where the header ends. The header sits at half of it, 75 units down,
// because a box is placed by its middle until its pivot is changed.
constexpr float kHeaderHeight = 150.0f;
// Leaves 40 units under the remove ads card, which runs from 890 to 1190 down the list. The
// section's heading, free ruby card and ruby packs are placed from this value and the scroll
// helper receives it, so they move together; the three wide cards above have positions of their
// own.
constexpr float kRubySectionTop = 1230.0f;  // from the list's top
// Has to reach past the last row of cards: the ruby packs start at 1230 + 340 = 1570 and are 460
// tall, so they end at 2030 with 30 units to spare. Moving the ruby section down or making its
// cards taller calls for a larger value here.
constexpr float kContentHeight = 2060.0f;
// A narrow card's tag stands this far above the card's top edge (its middle), half out.
constexpr float kNarrowTagRise = 8.0f;
constexpr Color kPageBackground{0.13f, 0.11f, 0.27f, 0.97f};
constexpr Color kBuyButton{0.3f, 0.72f, 0.26f, 1.0f};
constexpr Color kTagColour{0.9f, 0.2f, 0.36f, 1.0f};

void AuthorPacks(Vantorgames::IAP::IAPManager& iap) {
  using Vantorgames::IAP::ProductItemDefine;
  // Assigning the whole list replaces what was there, so filling it again cannot double a pack.
  // The first benefit of each pack agrees with the picture its card is given below: rubies for the
  // starter pack, cash for the city box. NoAds carries 0 because it has no amount to count.
  iap.listIAPItems = {
      ProductItemDefine{ShopItemType::RemoveAds, "kestrix.remove_ads", {{KindOfBenefit::NoAds, 0}}},
      ProductItemDefine{ShopItemType::StarterPack,
                        "kestrix.starter_pack",
                        {{KindOfBenefit::HardCurrency, 60}, {KindOfBenefit::SoftCurrency, 5000}}},
      ProductItemDefine{ShopItemType::CityBox,
                        "kestrix.city_box",
                        {{KindOfBenefit::SoftCurrency, 50000}, {KindOfBenefit::HardCurrency, 120}}},
      ProductItemDefine{
          ShopItemType::RubyPack_small, "kestrix.ruby_small", {{KindOfBenefit::HardCurrency, 80}}},
      ProductItemDefine{ShopItemType::RubyPack_popular,
                        "kestrix.ruby_popular",
                        {{KindOfBenefit::HardCurrency, 500}}},
      ProductItemDefine{ShopItemType::RubyPack_greatvalue,
                        "kestrix.ruby_great_value",
                        {{KindOfBenefit::HardCurrency, 1200}}},
  };
}

void AuthorBenefits(Vantorgames::IAP::BenefitMetadata& metadata) {
  // Each kind granted in AuthorPacks has its name and icon here, and a pack with a new kind needs
  // an entry as well. The cash and ruby icons are the same pictures the pack cards show large.
  metadata.listMappingData = {
      {KindOfBenefit::NoAds, "No ads", "icon_no_ads"},
      {KindOfBenefit::SoftCurrency, "Cash", "reward_cash"},
      {KindOfBenefit::HardCurrency, "Rubies", "reward_ruby"},
      {KindOfBenefit::Booster_1, "Robot hand", "reward_robot"},
      {KindOfBenefit::Booster_2, "Gold time", "reward_gold_time"},
      {KindOfBenefit::RareItem_1, "Rare item", "gift_box"},
      {KindOfBenefit::RareItem_2, "Rare item", "gift_box"},
      {KindOfBenefit::RareItem_3, "Rare item", "gift_box"},
  };
}

// One benefit row: its icon, its name and the amount, stacked down the card's list.
engine::Prefab BenefitRowTemplate() {
  // The template is a function that builds a fresh row under whatever parent it is handed. It
  // captures nothing, so it can outlive the card it was made for.
  return [](Engine& engine, GameObject* parent) -> GameObject& {
    GameObject& row = engine.CreateObject("Benefit", parent);
    // The row is already among its parent's children at this point, so its own index is the count
    // less one. The parent should hold nothing but rows: any other child would push the next row
    // one place down. Without a parent the index is 0.
    const std::size_t index = parent ? parent->children().size() - 1 : 0;
    // Rows are 64 tall at a pitch of 68, which leaves 4 units between them. The first is centred
    // 34 below the parent's top and the second 102, ending at 134 within the card's 160 tall
    // benefit box; a third would end at 202, outside it.
    row.AddComponent<ui::UIRect>().Place(
        kTopCentre, {0.0f, -34.0f - 68.0f * static_cast<float>(index)}, {440.0f, 64.0f});
    AddPlate(row, art::slice::kWell, Color::White(), false).borderScale = 0.5f;
    auto& benefit = row.AddComponent<Vantorgames::IAP::IAPBenefit>();
    benefit.imgIcon = &AddImage(UiBox(engine, row, "Icon", kLeft, {40.0f, 0.0f}, {54.0f, 54.0f}),
                                "", Color::White(), false);
    ui::UIText& name = UiLabel(engine, row, "Name", kLeft, {170.0f, 0.0f}, {180.0f, 50.0f}, "",
                               34.0f, ui_look::kInk);
    name.alignment = ui::TextAlignment::MiddleLeft;
    benefit.txtName = &name;
    ui::UIText& amount = UiLabel(engine, row, "Amount", kRight, {-80.0f, 0.0f}, {150.0f, 50.0f}, "",
                                 36.0f, ui_look::kInk);
    amount.alignment = ui::TextAlignment::MiddleRight;
    // The amount has a box 150 wide, so a long figure such as the city box's 50000 may shrink to
    // fit, though not below size 20.
    amount.bestFit = true;
    amount.minFontSize = 20.0f;
    benefit.txtAmount = &amount;
    return row;
  };
}

// A pack card: title, ribbon, the headline amount with its picture, the benefit list and the
// price button.
Vantorgames::IAP::IAPItemObject& PackCard(Engine& engine, GameObject& parent, ShopItemType type,
                                          Vec2 position, Vec2 size, const char* title,
                                          const char* tag, const char* picture, bool withRows) {
  GameObject& card =
      UiBox(engine, parent, std::string("Pack_") + title, kTopCentre, position, size);
  // With the pivot on the top edge, the position passed in is where the card's top goes. A card at
  // -450 that is 420 tall thus covers 450 to 870 down its parent, which lets callers stack cards
  // by their tops.
  card.GetComponent<ui::UIRect>()->pivot = Vec2(0.5f, 1.0f);
  // The plate takes no taps, leaving them to the price button and to the list's viewport behind
  // the card, which needs them for dragging.
  AddPlate(card, art::slice::kCard, Color::White(), false);
  auto& item = card.AddComponent<Vantorgames::IAP::IAPItemObject>();
  item.iapPackType = type;
  item.tagName = tag;
  // Splits the two layouts in use: the ruby packs are 320 wide, the other cards 1000. The choices
  // below follow this flag, so a card of some width in between would get one of these two
  // arrangements, not a blend.
  const bool narrow = size.x < 500.0f;
  ui::UIText& name = UiLabel(engine, card, "Title", kTopCentre, {0.0f, narrow ? -62.0f : -52.0f},
                             {size.x - 60.0f, 64.0f}, title, narrow ? 38.0f : 52.0f, ui_look::kInk);
  name.bestFit = true;
  name.minFontSize = 24.0f;

  // A wide card's tag sits in its top right corner, beside the centred title; a narrow card
  // has no room beside it, so the tag rides on the card's top edge, above the title.
  GameObject& ribbon =
      narrow ? UiBox(engine, card, "Tag", kTopCentre, {0.0f, kNarrowTagRise}, {230.0f, 54.0f})
             : UiBox(engine, card, "Tag", kTopRight, {-110.0f, -22.0f}, {190.0f, 52.0f});
  AddPlate(ribbon, art::slice::kTintPill, kTagColour, false).borderScale = 0.6f;
  item.groupTag = &ribbon;
  // The label starts empty; the words travel in tagName, and the item component receives the label
  // and its box to work with.
  ui::UIText& tagText = Outline(AddText(ribbon, "", 28.0f, ui_look::kLight), ui_look::kThinOutline);
  tagText.bestFit = true;
  tagText.minFontSize = 16.0f;
  item.txtTagName = &tagText;

  // The offsets are from the card's centre. On a 1000 wide card the picture's middle is at -500 +
  // 150 = -350, near the left edge, which leaves the middle for the benefit rows and the right for
  // the price button.
  const Vec2 pictureAt = narrow ? Vec2(0.0f, 30.0f) : Vec2(-size.x * 0.5f + 150.0f, -10.0f);
  AddImage(UiBox(engine, card, "Picture", kCentre, pictureAt, {150.0f, 150.0f}), picture,
           Color::White(), false);
  // Remove ads has no amount to headline.
  if (type != ShopItemType::RemoveAds) {
    // Placed relative to the picture so that the two move together. On a narrow card, 460 tall,
    // its box ends 100 below the centre and the price button starts 120 below it, so there are 20
    // units between them.
    ui::UIText& headline =
        UiLabel(engine, card, "Amount", kCentre, pictureAt + Vec2(0.0f, narrow ? -100.0f : -105.0f),
                {240.0f, 60.0f}, "", 50.0f, ui_look::kLight);
    Outline(headline);
    item.txtDirectAmount = &headline;
  }

  // Without rows, pivot and benefitTemplate stay as the component set them. With rows, the box
  // fits a 1000 wide card: the 440 wide rows end 180 right of its centre and the price button
  // starts at 210.
  if (withRows) {
    item.pivot = &UiBox(engine, card, "Benefits", kCentre, {-40.0f, -20.0f}, {460.0f, 160.0f});
    item.benefitTemplate = BenefitRowTemplate();
  }
  const Vec2 buyAt = narrow ? Vec2(0.0f, 60.0f) : Vec2(-160.0f, 0.0f);
  const Vec2 buyAnchor = narrow ? kBottomCentre : kRight;
  ui::UIButton& buy = UiPlateButton(engine, card, "BuyButton", buyAnchor, buyAt,
                                    {narrow ? 260.0f : 260.0f, 100.0f}, kBuyButton, "");
  item.buyButton = &buy;
  // The price is written into the button's own caption, created here with empty text.
  // UiPlateButton must therefore make a child named Caption even for an empty caption, as the
  // result is dereferenced at once; the dialogs below rely on the same.
  item.txtPrice = buy.gameObject().FindChild("Caption")->GetComponent<ui::UIText>();
  return item;
}

// The free daily ruby: free once a day, else for a rewarded advert.
void FreeRubyButton(Engine& engine, GameObject& parent, Vec2 position) {
  GameObject& card = UiBox(engine, parent, "FreeRuby", kTopCentre, position, {1000.0f, 190.0f});
  card.GetComponent<ui::UIRect>()->pivot = Vec2(0.5f, 1.0f);
  AddPlate(card, art::slice::kCard, Color::White(), false);
  AddImage(UiBox(engine, card, "Picture", kLeft, {110.0f, 0.0f}, {140.0f, 140.0f}), "reward_ruby",
           Color::White(), false);
  // The figure in this text is written by hand and has to agree with the amount given to the daily
  // reward below.
  ui::UIText& line = UiLabel(engine, card, "Line", kLeft, {390.0f, 0.0f}, {400.0f, 120.0f},
                             "5 rubies a day, on the house", 40.0f, ui_look::kInk);
  line.wrap = true;
  auto& daily = card.AddComponent<CustomUtils::DailyRewardButton>();
  // The key says cash, but the reward set on the next lines is five rubies; go by the type, not by
  // the key's name.
  daily.savedKey = "SAVED_DAILY_CASH";
  daily.dailyRewardType = CustomUtils::DailyRewardType::Ruby;
  daily.amount = 5;
  ui::UIButton& claim = UiPlateButton(engine, card, "ClaimButton", kRight, {-170.0f, 0.0f},
                                      {290.0f, 110.0f}, kBuyButton, "");
  // The button's built-in caption is switched off because two faces of its own take its place:
  // FREE, and WATCH with a film icon. Left on, it would lie under whichever face is showing.
  claim.gameObject().FindChild("Caption")->SetActive(false);
  GameObject& free = UiFill(engine, claim.gameObject(), "Free");
  Outline(UiLabel(engine, free, "Text", kCentre, {0.0f, 6.0f}, {250.0f, 80.0f}, "FREE",
                  ui_look::kCaptionSize, ui_look::kLight));
  GameObject& advert = UiFill(engine, claim.gameObject(), "WatchAd");
  AddImage(UiBox(engine, advert, "Film", kLeft, {50.0f, 6.0f}, {64.0f, 64.0f}), "icon_film",
           Color::White(), false);
  Outline(UiLabel(engine, advert, "Text", kCentre, {36.0f, 6.0f}, {190.0f, 80.0f}, "WATCH",
                  ui_look::kCaptionSize, ui_look::kLight));
  // Starts hidden so that the two faces, which fill the same button, do not overlap before the
  // daily reward component chooses between them.
  advert.SetActive(false);
  daily.goFree = &free;
  daily.goClaimRW = &advert;
  daily.button = &claim;
}

}  // namespace

// Fills the page it is given and returns that same object. The scroll helper comes back through
// the reference parameter, since the top bar's ruby count needs it to jump to the ruby section.
GameObject& BuildShopPage(Engine& engine, GameObject& page,
                          CustomUtils::ShopScrollHelper*& helper) {
  // An image takes taps by default, so the page itself receives those that miss its controls.
  AddImage(page, "", kPageBackground);
  GameObject& header = UiBox(engine, page, "Header", kTopCentre, {0.0f, -kHeaderHeight * 0.5f},
                             {1080.0f, kHeaderHeight});
  Outline(UiLabel(engine, header, "Title", kCentre, {0.0f, 10.0f}, {600.0f, 90.0f}, "SHOP",
                  ui_look::kTitleSize + 8.0f, ui_look::kGoldText));

  // UiScrollList sets this pointer through a reference, so it may be dereferenced only after that
  // call. The cards go under this content object, not under the scroll view, so that they move
  // with a drag.
  GameObject* list = nullptr;
  ui::UIScrollView& scroll =
      UiScrollList(engine, page, "List", kHeaderHeight, kContentHeight, list);
  GameObject& content = *list;

  // The wide cards are stacked by their top edges with 20 units between them: 10 to 430, 450 to
  // 870, then 890 to 1190. Changing one height means moving the cards below it by hand, and
  // kRubySectionTop too.
  PackCard(engine, content, ShopItemType::StarterPack, {0.0f, -10.0f}, {1000.0f, 420.0f},
           "STARTER PACK", "ONE TIME", "reward_ruby", true);
  PackCard(engine, content, ShopItemType::CityBox, {0.0f, -450.0f}, {1000.0f, 420.0f}, "CITY BOX",
           "", "reward_cash", true);
  PackCard(engine, content, ShopItemType::RemoveAds, {0.0f, -890.0f}, {1000.0f, 300.0f},
           "REMOVE ADS", "", "icon_no_ads", false);

  // The heading is placed by its middle, hence the extra 45, half its height: it covers 1230 to
  // 1320. The free ruby card is placed by its top and follows at 1330.
  GameObject& rubies = UiBox(engine, content, "RubySection", kTopCentre,
                             {0.0f, -kRubySectionTop - 45.0f}, {1000.0f, 90.0f});
  Outline(AddText(rubies, "RUBIES", ui_look::kTitleSize, ui_look::kLight));
  FreeRubyButton(engine, content, {0.0f, -kRubySectionTop - 100.0f});
  const struct {
    ShopItemType type;
    const char* title;
    const char* tag;
    float x;
  } packs[] = {{ShopItemType::RubyPack_small, "HANDFUL", "", -340.0f},
               {ShopItemType::RubyPack_popular, "POUCH", "POPULAR", 0.0f},
               {ShopItemType::RubyPack_greatvalue, "CHEST", "", 340.0f}};
  // Columns 340 apart with cards 320 wide leave gaps of 20 and span -500 to 500, in line with the
  // wide cards. Their tops are at 1570, 50 below the free ruby card; the tag needs part of that,
  // as it reaches 8 + 27 = 35 above the edge.
  for (const auto& pack : packs)
    PackCard(engine, content, pack.type, {pack.x, -kRubySectionTop - 340.0f}, {320.0f, 460.0f},
             pack.title, pack.tag, "reward_ruby", false);

  auto& jump = page.AddComponent<CustomUtils::ShopScrollHelper>();
  // Despite the field's name, this is the scroll view and not the content object inside it.
  jump.content = &scroll;
  jump.fixedPosRuby = kRubySectionTop;
  helper = &jump;
  return page;
}

namespace {

// The button's centre is 30 units in from the panel's corner and its radius is 50, so it hangs 20
// units over both edges.
ui::UIButton& CloseButton(Engine& engine, GameObject& panel) {
  return UiRoundButton(engine, panel, "CloseButton", kTopRight, {-30.0f, -30.0f}, 100.0f,
                       ui_look::kQuietButton, "icon_close");
}

void BuildShopDialog(Engine& engine, SceneParts& parts) {
  GameObject& root = DialogRoot(engine, parts, "ShopDialog", Kestrix::DialogType::Shop);
  auto& dialog = root.AddComponent<Kestrix::ShopDialog>();
  GameObject& panel = Panel(engine, root, "Panel", {880.0f, 820.0f});
  UiRibbon(engine, panel, {700.0f, 132.0f}, "NO ADS");
  AddImage(UiBox(engine, panel, "Picture", kCentre, {0.0f, 150.0f}, {220.0f, 220.0f}),
           "icon_no_ads", Color::White(), false);
  ui::UIText& line = UiLabel(engine, panel, "Line", kCentre, {0.0f, -60.0f}, {720.0f, 170.0f},
                             "No more interstitials or banners, for good. Rewarded adverts stay, "
                             "for when you want what they give.",
                             ui_look::kBodySize, ui_look::kInk);
  line.wrap = true;
  line.bestFit = true;
  line.minFontSize = 26.0f;
  // The pack behind the offer: its price on the buy button, its grant through the store.
  auto& card = panel.AddComponent<Vantorgames::IAP::IAPItemObject>();
  // Unlike in PackCard, buyButton is not set on this item: the dialog holds the button as
  // grantButton, and the item gets just the caption for its price.
  card.iapPackType = ShopItemType::RemoveAds;
  ui::UIButton& grant = UiPlateButton(engine, panel, "GrantButton", kBottomCentre,
                                      {-190.0f, 110.0f}, {330.0f, 130.0f}, kBuyButton, "");
  card.txtPrice = grant.gameObject().FindChild("Caption")->GetComponent<ui::UIText>();
  ui::UIButton& cancel =
      UiPlateButton(engine, panel, "CancelButton", kBottomCentre, {190.0f, 110.0f},
                    {330.0f, 130.0f}, ui_look::kQuietButton, "LATER");
  dialog.removeAdsCard = &card;
  dialog.grantButton = &grant;
  dialog.cancelButton = &cancel;
}

void BuildStarterPackOffer(Engine& engine, SceneParts& parts) {
  GameObject& root =
      DialogRoot(engine, parts, "StarterPackDialog", Kestrix::DialogType::StarterPackOffer);
  auto& dialog = root.AddComponent<Kestrix::StarterPackDialog>();
  // The card is the shop's own size: narrower, its benefit rows ran under the price button.
  GameObject& panel = Panel(engine, root, "Panel", {1040.0f, 640.0f});
  UiRibbon(engine, panel, {760.0f, 132.0f}, "SPECIAL OFFER");
  // A thin box to hang the card from. Its top is 220 + 5 = 225 above the panel's centre, so the
  // 420 tall card reaches down to 195 below it and leaves the space above for the ribbon.
  GameObject& holder = UiBox(engine, panel, "Offer", kCentre, {0.0f, 220.0f}, {1000.0f, 10.0f});
  PackCard(engine, holder, ShopItemType::StarterPack, {0.0f, 0.0f}, {1000.0f, 420.0f},
           "STARTER PACK", "ONE TIME", "reward_ruby", true);
  // Inset a little more than on the other panels: this one is nearly as wide as the screen.
  ui::UIButton& close = CloseButton(engine, panel);
  // At the usual -30 the button would reach 20 past a panel that ends 20 short of the 1080 canvas,
  // so it would touch the screen's edge. At -52 it stays 2 units inside the panel.
  close.gameObject().GetComponent<ui::UIRect>()->anchoredPosition = {-52.0f, -30.0f};
  dialog.goCloseButton = &close.gameObject();
  // Comes last, so that goCloseButton is already set when the buttons are bound.
  dialog.BindButtons();
}

void BuildNotEnoughCash(Engine& engine, SceneParts& parts) {
  GameObject& root =
      DialogRoot(engine, parts, "NotEnoughCashDialog", Kestrix::DialogType::NotEnoughCash);
  auto& dialog = root.AddComponent<Kestrix::NotEnoughCashDialog>();
  // Tall enough that the line of cash still needed keeps clear of the buttons under it.
  GameObject& panel = Panel(engine, root, "Panel", {880.0f, 1070.0f});
  UiRibbon(engine, panel, {700.0f, 132.0f}, "NOT ENOUGH CASH");
  AddImage(UiBox(engine, panel, "Picture", kTopCentre, {0.0f, -250.0f}, {180.0f, 180.0f}),
           "reward_cash", Color::White(), false);
  dialog.txtPercent = &Outline(UiLabel(engine, panel, "Percent", kTopCentre, {0.0f, -390.0f},
                                       {400.0f, 90.0f}, "", ui_look::kTitleSize, ui_look::kLight));
  GameObject& bar = UiBox(engine, panel, "Bar", kTopCentre, {0.0f, -470.0f}, {640.0f, 50.0f});
  AddPlate(bar, art::slice::kBarBack, Color::White(), false);
  // Smaller than the bar by 6 units at each side and 5 above and below, so the back plate shows as
  // a rim. The horizontal fill shows a share of the picture while this box keeps its size.
  GameObject& fill = UiBox(engine, bar, "Fill", kCentre, {0.0f, 0.0f}, {628.0f, 40.0f});
  ui::UIImage& fillImage = AddPlate(fill, art::slice::kBar, ui_look::kCashBar, false);
  fillImage.fillMethod = ui::FillMethod::Horizontal;
  dialog.fillPercent = &fillImage;
  dialog.txtRemainingCash = &UiLabel(engine, panel, "Remaining", kTopCentre, {0.0f, -545.0f},
                                     {700.0f, 60.0f}, "", ui_look::kBodySize, ui_look::kInk);
  // The three buttons are placed up from the panel's bottom. This one's top edge is at 380 + 65 =
  // 445, or 625 down from the top of the 1070 tall panel, 50 below the end of the remaining cash
  // line. Shortening the panel eats into that gap.
  dialog.upgradeNowButton =
      &UiPlateButton(engine, panel, "UpgradeNowButton", kBottomCentre, {0.0f, 380.0f},
                     {600.0f, 130.0f}, ui_look::kAdvertButton, "UPGRADE NOW", "icon_film");
  ui::UIButton& cash =
      UiPlateButton(engine, panel, "ClaimCashButton", kBottomCentre, {0.0f, 235.0f},
                    {600.0f, 130.0f}, ui_look::kAdvertButton, "", "icon_film");
  dialog.claimCashButton = &cash;
  dialog.txtRewardCash = cash.gameObject().FindChild("Caption")->GetComponent<ui::UIText>();
  dialog.cancelButton = &UiPlateButton(engine, panel, "CancelButton", kBottomCentre, {0.0f, 95.0f},
                                       {420.0f, 112.0f}, ui_look::kQuietButton, "NO THANKS");
}

void BuildWalletDialog(Engine& engine, SceneParts& parts) {
  GameObject& root = DialogRoot(engine, parts, "WalletDialog", Kestrix::DialogType::Wallet);
  auto& dialog = root.AddComponent<Kestrix::WalletDialog>();
  GameObject& panel = Panel(engine, root, "Panel", {880.0f, 800.0f});
  UiRibbon(engine, panel, {700.0f, 132.0f}, "WALLET");
  AddImage(UiBox(engine, panel, "Picture", kTopCentre, {0.0f, -260.0f}, {220.0f, 220.0f}),
           "icon_wallet", Color::White(), false);
  // The two speeds mirror each other about the arrow: 20 to 320 for the current one, 345 to 415
  // for the arrow and 440 to 740 for the next, across a width of 760. Both texts start empty and
  // are handed to the dialog.
  GameObject& speeds = UiBox(engine, panel, "Speeds", kCentre, {0.0f, -40.0f}, {760.0f, 110.0f});
  AddPlate(speeds, art::slice::kWell, Color::White(), false);
  dialog.currentSpeedText = &UiLabel(engine, speeds, "Now", kLeft, {170.0f, 0.0f}, {300.0f, 80.0f},
                                     "", ui_look::kBodySize, ui_look::kInk);
  AddImage(UiBox(engine, speeds, "Arrow", kCentre, {0.0f, 0.0f}, {70.0f, 70.0f}), "icon_arrow",
           ui_look::kMainButton, false);
  dialog.nextSpeedText = &UiLabel(engine, speeds, "Next", kRight, {-170.0f, 0.0f}, {300.0f, 80.0f},
                                  "", ui_look::kBodySize, Color{0.14f, 0.5f, 0.16f, 1.0f});
  ui::UIButton& upgrade = UiPlateButton(engine, panel, "UpgradeButton", kBottomCentre,
                                        {0.0f, 120.0f}, {460.0f, 140.0f}, kBuyButton, "");
  dialog.upgradeBtn = &upgrade;
  dialog.cashText = upgrade.gameObject().FindChild("Caption")->GetComponent<ui::UIText>();
  dialog.closeBtn = &CloseButton(engine, panel);
}

void BuildSlotDialog(Engine& engine, SceneParts& parts) {
  GameObject& root = DialogRoot(engine, parts, "MoneySlotDialog", Kestrix::DialogType::Slot);
  auto& dialog = root.AddComponent<Kestrix::MoneySlotDialog>();
  GameObject& panel = Panel(engine, root, "Panel", {880.0f, 820.0f});
  // The ribbon returns its text, which the dialog keeps, so UPGRADE is just the starting title.
  dialog.titleText = &UiRibbon(engine, panel, {700.0f, 132.0f}, "UPGRADE");
  // Holds an image, whatever the field's name suggests; its sprite is empty until one is set.
  dialog.symbolText =
      &AddImage(UiBox(engine, panel, "Sign", kTopCentre, {-80.0f, -220.0f}, {110.0f, 110.0f}), "",
                Color::White(), false);
  ui::UIText& code = UiLabel(engine, panel, "Code", kTopCentre, {60.0f, -220.0f}, {200.0f, 80.0f},
                             "", ui_look::kTitleSize, ui_look::kInk);
  dialog.currencyText = &code;
  GameObject& frame =
      UiBox(engine, panel, "CurrentFrame", kCentre, {-200.0f, -40.0f}, {300.0f, 170.0f});
  AddPlate(frame, art::slice::kWell, Color::White(), false);
  GameObject& current =
      UiBox(engine, frame, "CurrentNote", kCentre, {0.0f, 0.0f}, {260.0f, 130.0f});
  // The Note component and its image sit on the same object, and the image has to be handed to it
  // explicitly. The next note below is wired the same way, but without a frame round it.
  auto& currentNote = current.AddComponent<Kestrix::Note>();
  currentNote.note = &AddImage(current, "", Color::White(), false);
  dialog.currentNote = &currentNote;
  AddImage(UiBox(engine, panel, "Arrow", kCentre, {0.0f, -40.0f}, {70.0f, 70.0f}), "icon_arrow",
           ui_look::kMainButton, false);
  GameObject& next = UiBox(engine, panel, "NextNote", kCentre, {200.0f, -40.0f}, {260.0f, 130.0f});
  auto& nextNote = next.AddComponent<Kestrix::Note>();
  nextNote.note = &AddImage(next, "", Color::White(), false);
  dialog.nextNote = &nextNote;
  ui::UIButton& upgrade = UiPlateButton(engine, panel, "UpgradeButton", kBottomCentre,
                                        {0.0f, 120.0f}, {460.0f, 140.0f}, kBuyButton, "");
  dialog.upgradeBtn = &upgrade;
  dialog.cashText = upgrade.gameObject().FindChild("Caption")->GetComponent<ui::UIText>();
  dialog.closeBtn = &CloseButton(engine, panel);
}

}  // namespace

void BuildSpendingDialogs(Engine& engine, SceneParts& parts) {
  AuthorPacks(engine.CreateObject("IAPManager").AddComponent<Vantorgames::IAP::IAPManager>());
  // Made just when none is found, so a second call does not leave two tables of names and icons.
  if (!engine.FindObjectOfType<Vantorgames::IAP::BenefitMetadata>(true))
    AuthorBenefits(
        engine.CreateObject("BenefitMetadata").AddComponent<Vantorgames::IAP::BenefitMetadata>());
  // The dialogs are built after the packs and the benefit names are filled in, so the cards inside
  // them find both in place.
  BuildWalletDialog(engine, parts);
  BuildSlotDialog(engine, parts);
  BuildNotEnoughCash(engine, parts);
  BuildShopDialog(engine, parts);
  BuildStarterPackOffer(engine, parts);
}

}  // namespace kx::scene
