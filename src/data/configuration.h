// The balance configuration: currencies and their rates, note tables with upgrade prices,
// wallet levels, cash milestones, online-time targets and the names of the floor materials and
// reward pictures; plus the cash and coin formatters every screen prints amounts with.
//
// Lifecycle: Configuration::instance() reads the text resource "Configuration"
// (assets/Configuration.json) on first use, checks it with Validate() and caches it for the
// run. The program only reads it, with one exception: the game manager appends milestones past
// the end of listMileStone while playing, so the cached object is mutable.
//
// Failure: a missing resource, text that does not parse, or data that breaks the invariants
// (Validate) is logged at error level, naming the file and every reason, and nothing is
// cached: instance() answers nullptr and tries again on the next call. The resource ships
// with the game and a test checks it, so this means a broken build, not a player's mistake.
//
// Materials, textures and pictures are names ("note_usd_1", "slot_open"); the renderer
// resolves them.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_records.h"
#include "platform/storage/json_record.h"

namespace Kestrix {

// A colour, each channel from 0 to 1.
struct ColorData {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
};
KX_JSON_RECORD(ColorData, r, g, b, a)

// One currency of the floor.
struct DollarData {
  DollarType currency = DollarType::USD;
  std::string symbol;           // the sign printed on its slot, alone and before the denomination
  float rate = 0.0f;            // cash value of one unit of a note of this currency
  std::string mat;              // material name; not read by the game logic
  ColorData dark;               // colour of an open slot's texts
  ColorData light;              // colour given to an open slot's material
  std::vector<std::string> sp;  // note textures, parallel to the currency's note table
  std::string spSymbol;         // picture of the currency sign (slot upgrade dialog)
};
KX_JSON_RECORD(DollarData, currency, symbol, rate, mat, dark, light, sp, spSymbol)

// One denomination of a currency's note table.
struct NoteData {
  int cost = 0;  // cash price of upgrading a slot to this denomination
  int num = 0;   // the denomination printed on the note
};
KX_JSON_RECORD(NoteData, cost, num)

// The note table of one currency, from the lowest denomination (the one a currency starts
// with) to the highest.
struct NoteDatabase {
  DollarType currency = DollarType::USD;
  std::vector<NoteData> listNoteUpgrade;
};
KX_JSON_RECORD(NoteDatabase, currency, listNoteUpgrade)

// One wallet level.
struct WalletData {
  float speed = 0.0f;  // notes per second
  float cost = 0.0f;   // cash price of reaching this level from the one below
};
KX_JSON_RECORD(WalletData, speed, cost)

// One cash milestone.
struct Milestone {
  int goalMoney = 0;          // lifetime cash (PlayerData::totalMoney) at which it is reached
  int robotRewardNum = 0;     // robot-hand boosters in its gift box
  int goldTimeRewardNum = 0;  // gold-time boosters in its gift box
  DollarType unlockNote = DollarType::USD;  // currency unlocked when the gift box is collected
};
KX_JSON_RECORD(Milestone, goalMoney, robotRewardNum, goldTimeRewardNum, unlockNote)

class Configuration {
 public:
  std::vector<DollarData> listCurrency;
  std::string slotMat;       // material of an open slot
  std::string slotEmptyMat;  // material of a closed slot
  // Indexed by PlayerData::currentMile; the game manager appends to it while playing.
  std::vector<Milestone> listMileStone;
  std::string goldTimeSprite;
  std::string robotSprite;
  std::string rubySprite;
  std::string moneySprite;              // cash reward icon, also the cash-upgrade background
  std::vector<TaskMetaData> listTasks;  // authored missions; not read by the game logic
  std::vector<NoteDatabase> listNotesData;
  int NUMBER_TO_COUNTER = 20;  // notes that fill the counter machine; multiplier of its bonus
  int IDLE_SHOW_ADS = 30;      // not read by the game logic
  std::vector<WalletData> listWallet;         // indexed by PlayerData::speedIdx
  std::vector<std::string> listTiles;         // floor materials, indexed by wallet level
  std::array<float, 4> DURATION_AM_ONLINE{};  // online-time targets, minutes, in order

  // --- the shared object ---------------------------------------------------------------
  // The configuration of the run, loaded on first use; nullptr (after error lines) when the
  // resource is missing, does not parse or breaks an invariant. Main thread.
  static Configuration* instance();
  // The cached object if one is loaded, without trying to load it (no error lines).
  static Configuration* IfLoaded();
  // Replaces the cached object (tools and tests that need other balance values).
  static Configuration& Install(Configuration configuration);
  // Drops the cached object; the next instance() reads the resource again.
  static void Unload();

  // Parses configuration text. On failure answers nothing and, when given, fills `error`
  // with the reason.
  static std::optional<Configuration> Parse(std::string_view text, std::string* error = nullptr);

  // Every broken invariant the game relies on, one readable line each; empty when the data is
  // sound: a currency list that is not empty; a non-empty note table for every currency a
  // player can own (USD and every milestone's currency), each with its currency entry and one
  // note texture per denomination; USD starting at denomination 1; milestones present with
  // goals above 0 and strictly growing; wallet level 0 present.
  std::vector<std::string> Validate() const;

  // --- formatters ------------------------------------------------------------------------
  // Cash: "12.00", "1.23K", "5K", "2.35M" (two decimals except whole thousands).
  static std::string formatMoney(float num);
  // Whole amounts: "999", "1K", "2K" (1,500 rounds up), "1.5M".
  static std::string formatCoin(int num);

  // --- lookups (linear scans over a handful of entries) ------------------------------------
  // The entry of `currency`; the first entry when the currency is missing. With an empty
  // list (an authoring error Validate reports) an entry with rate 0.
  const DollarData& GetCurrency(DollarType currency) const;
  // Cash value of one collected note before any booster: rate x denomination (float).
  float ConvertMoneyCurrency(const DollarNoteData& note) const;
  // The note table of `currency`, or nullptr when it has none.
  const std::vector<NoteData>* GetListNote(DollarType currency) const;
  // Position of denomination `num` in the currency's note table; 0 when absent (or no table).
  int GetNoteIdx(DollarType currency, int num) const;
  // The picture of a note (the currency's sprite at the denomination's place), or nullptr
  // when the currency lists no sprite there.
  const std::string* GetNotePicture(const DollarNoteData& note) const;
  // The picture of a reward: robot, gold time, ruby; cash for MONEY and any other value.
  const std::string& GetSpriteSpinReward(RewardType type) const;
};
KX_JSON_RECORD(Configuration, listCurrency, slotMat, slotEmptyMat, listMileStone, goldTimeSprite,
               robotSprite, rubySprite, moneySprite, listTasks, listNotesData, NUMBER_TO_COUNTER,
               IDLE_SHOW_ADS, listWallet, listTiles, DURATION_AM_ONLINE)

}  // namespace Kestrix
