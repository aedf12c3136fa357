/*
 * Turns typed event parameters into text and forwards them to the analytics SDK. AnalyticsParams
 * holds the values in order, AnalyticsText converts each one, and TrackEvent uses that same text
 * for both the SDK and the log echo. OnCreate reads the switch that TrackEvent checks first.
 */
#include "online/analytics_manager.h"

#include <charconv>
#include <exception>

#include "online/firebase_services_helper.h"
#include "platform/log/log.h"
#include "platform/sdk/analytics_sink.h"

namespace VantorGamePackage {
namespace {

template <typename Number>
std::string ShortestText(Number number) {
  // The shortest form of a double or a 64-bit integer needs well under 64 characters, so the
  // buffer has room to spare.
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof(text), number);
  return ec == std::errc() ? std::string(text, end) : std::string();
}

}  // namespace

std::string FloatText(float number) { return ShortestText(number); }

std::string AnalyticsText(const AnalyticsValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        // Strings and bools are split off first because std::to_chars accepts neither.
        if constexpr (std::is_same_v<V, std::string>)
          return v;
        else if constexpr (std::is_same_v<V, bool>)
          return v ? "true" : "false";
        else
          return ShortestText(v);
      },
      value.stored());
}

AnalyticsParams::AnalyticsParams(std::initializer_list<Entry> entries) {
  entries_.reserve(entries.size());
  // Going through Set makes a repeated key keep its first position and take its last value: {"a",
  // 1}, {"a", 2} leaves one entry holding 2.
  for (const Entry& entry : entries) Set(entry.first, entry.second);
}

AnalyticsParams& AnalyticsParams::Set(std::string key, AnalyticsValue value) {
  for (Entry& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return *this;
    }
  }
  entries_.emplace_back(std::move(key), std::move(value));
  return *this;
}

void AnalyticsManager::OnCreate() {
  engine().KeepAcrossScenes(gameObject());
  isUsingFirebase = ReadServicesSwitches().isUsingFirebase;
  kx::sdk::EnsureAnalyticsFlusher(gameObject());
}

void AnalyticsManager::TrackEvent(std::string_view eventName, const AnalyticsParams& param) {
  if (!isUsingFirebase || !FirebaseServicesHelper::Instance().isInited) return;
  try {
    std::vector<kx::sdk::AnalyticsParameter> parameters;
    parameters.reserve(param.size());
    std::string summary;
    for (const auto& [key, value] : param.entries()) {
      std::string text = AnalyticsText(value);
      summary += key;
      summary += ':';
      summary += text;
      summary += '|';
      // The text is moved away here, so the summary must have copied it before this step.
      parameters.push_back({key, std::move(text)});
    }
    // Sent before the echo, so a throw here leaves the error line and no tracking line.
    kx::sdk::Analytics().LogEvent(eventName, parameters);
    kx::log::Trace(">>>>>>>>>>>>>> Tracking : " + std::string(eventName) + " <<<<<<<<<<<<<<<<<<< " +
                   summary);
  } catch (const std::exception& e) {
    kx::log::Error(std::string("Analytics SDK is not available: ") + e.what());
  } catch (...) {
    kx::log::Error("Analytics SDK is not available: unknown failure");
  }
}

void AnalyticsManager::OnQuit() {
  kx::log::Info(std::string(TAG) + "session_length = " + FloatText(engine().time().RunningTime()));
}

}  // namespace VantorGamePackage
