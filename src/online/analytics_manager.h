// AnalyticsManager: the one door through which the game reports what the player does.
//
//   AnalyticsManager::Instance().TrackEvent("LevelUp", {{"Event", playerData.currentMile}});
//   AnalyticsManager::Instance().TrackEvent("Spin", {{"isPremium", "NO"}});
//   AnalyticsManager::Instance().TrackEvent("Press_ClaimOnline");
//
// TrackEvent hands the event to the analytics SDK (kx::sdk::Analytics()) with every parameter
// value as text, then echoes it as one log line:
//   ">>>>>>>>>>>>>> Tracking : Spin <<<<<<<<<<<<<<<<<<< isPremium:NO|"
// It never fails towards the caller. With either switch off (`isUsingFirebase` here,
// FirebaseServicesHelper's `isInited`) the event is dropped with no log line; when the SDK
// throws, one error line is written and the event is dropped. No queue, no history: each call
// is handled to the end before it returns. Main thread only.
//
// The manager is a scene singleton kept across scene loads from its creation. `isUsingFirebase`
// comes from "services.json" when it is created (see firebase_services_helper.h). When the app
// quits it logs the session length: "TRACKINGsession_length = " + the running time in seconds.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/singleton_behavior.h"

namespace VantorGamePackage {

// An enumeration goes to analytics by its identifier ("USD", "GIFT_BOX"). The enumeration's
// owner opts in by declaring, in the enumeration's namespace,
//   std::string EnumIdentifier(DollarType value);   // for example: return DollarTypeName(value);
// An enumeration without one cannot become an AnalyticsValue, so none is ever sent as a number.
template <typename E>
concept HasEnumIdentifier = std::is_enum_v<E> && requires(E value) {
  { EnumIdentifier(value) } -> std::convertible_to<std::string>;
};

// One parameter value of any of the kinds the game sends. Its text form (AnalyticsText) is
// what the SDK receives: integers in decimal digits, strings as they are, floats in their
// shortest round-trip form ("0.1", "12.5", "1e+20"), bools as "true"/"false", enumerations by
// their identifier.
class AnalyticsValue {
 public:
  using Stored = std::variant<std::int64_t, std::uint64_t, float, double, bool, std::string>;

  AnalyticsValue(std::string text) : stored_(std::move(text)) {}
  AnalyticsValue(std::string_view text) : stored_(std::string(text)) {}
  AnalyticsValue(const char* text) : stored_(std::string(text)) {}
  AnalyticsValue(bool flag) : stored_(flag) {}
  AnalyticsValue(float number) : stored_(number) {}
  AnalyticsValue(double number) : stored_(number) {}
  // Characters are left out on purpose: 'Y' would go out as its code, 89.
  template <std::integral I>
  requires(!std::same_as<I, bool> && !std::same_as<I, char> && !std::same_as<I, char8_t> &&
           !std::same_as<I, char16_t> && !std::same_as<I, char32_t> && !std::same_as<I, wchar_t>)
      AnalyticsValue(I number) {
    if constexpr (std::is_signed_v<I>)
      stored_ = static_cast<std::int64_t>(number);
    else
      stored_ = static_cast<std::uint64_t>(number);
  }
  template <typename E>
  requires std::is_enum_v<E> AnalyticsValue(E value) {
    static_assert(HasEnumIdentifier<E>,
                  "send an enumeration by its identifier: declare std::string EnumIdentifier(E) "
                  "beside it, or pass its name as a string");
    if constexpr (HasEnumIdentifier<E>) stored_ = std::string(EnumIdentifier(value));
  }

  const Stored& stored() const { return stored_; }

 private:
  Stored stored_;
};

// The text the SDK receives for a value (see AnalyticsValue).
std::string AnalyticsText(const AnalyticsValue& value);
// A single-precision number in its shortest round-trip text ("12.5", "0", "1e+20").
std::string FloatText(float number);

// Named event parameters in insertion order. Setting a key that is already there replaces its
// value in place, as a dictionary would.
class AnalyticsParams {
 public:
  using Entry = std::pair<std::string, AnalyticsValue>;

  AnalyticsParams() = default;
  AnalyticsParams(std::initializer_list<Entry> entries);

  AnalyticsParams& Set(std::string key, AnalyticsValue value);
  const std::vector<Entry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<Entry> entries_;
};

class AnalyticsManager : public CustomUtils::SingletonBehavior<AnalyticsManager> {
 public:
  static constexpr std::string_view kTypeName = "VantorGamePackage.AnalyticsManager";
  // Prefix of the session-length line.
  static constexpr std::string_view TAG = "TRACKING";

  // Master switch for forwarding events; from "services.json" when the component is created.
  bool isUsingFirebase = true;

  // Sends one event; `param` may be empty. Returns normally whatever happens to the event.
  void TrackEvent(std::string_view eventName, const AnalyticsParams& param = {});

 protected:
  void OnCreate() override;
  void OnQuit() override;
};

}  // namespace VantorGamePackage
