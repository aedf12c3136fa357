// JSON for plain records, by the rules the saved files rely on:
// - public fields by name, in declaration order (use with nlohmann::ordered_json);
// - enumerations as their numbers, lists as arrays;
// - floats in their shortest single-precision form (0.1f is written 0.1, not 0.100000001);
// - on reading, a missing key keeps the record's default and an unknown key is ignored;
//   a key holding the wrong kind of value throws nlohmann::json::exception, so a caller
//   parsing a file can tell a broken file from a good one. A number that does not fit the
//   field (1e10 for an int, 2.5 for an int, 1e39 for a float, 7 for an enumeration field
//   is fine but 1e10 is not) throws as well, rather than being converted with undefined
//   behaviour. The exception's text names the field by its path ("listWallet.speed: ...");
// - on writing, a float that is not finite is written as the nearest finite value (NaN as 0),
//   since JSON has no infinity and a null would make the file unreadable.
//
// Declare a record's fields once, after the record, in declaration order:
//
//   struct NoteData { int cost = 0; int num = 0; };
//   KX_JSON_RECORD(NoteData, cost, num)
//
// The macro must appear in the record's namespace so argument-dependent lookup finds it.
#pragma once

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kx::json {

// A float as the double that prints as its shortest single-precision text.
inline double ShortestFloat(float value) {
  if (std::isnan(value)) return 0.0;
  if (std::isinf(value))
    value = value > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof(text) - 1, value);
  if (ec != std::errc()) return static_cast<double>(value);
  *end = '\0';
  const double shortest = std::strtod(text, nullptr);
  // Reading back goes text -> double -> float; for a very few floats (7.038531e-26 is one)
  // that double rounding lands on a neighbour, so they keep their exact, longer form.
  if (static_cast<float>(shortest) != value) return static_cast<double>(value);
  return shortest;
}

template <typename Json, typename T>
void PutField(Json& j, const char* key, const T& value) {
  j[key] = value;
}

template <typename Json>
void PutField(Json& j, const char* key, const float& value) {
  j[key] = ShortestFloat(value);
}

template <typename Json>
void PutField(Json& j, const char* key, const std::vector<float>& values) {
  Json array = Json::array();
  for (float v : values) array.push_back(ShortestFloat(v));
  j[key] = std::move(array);
}

template <typename Json, typename T, std::size_t N>
void PutField(Json& j, const char* key, const std::array<T, N>& values) {
  Json array = Json::array();
  for (const T& v : values) {
    if constexpr (std::is_same_v<T, float>)
      array.push_back(ShortestFloat(v));
    else
      array.push_back(v);
  }
  j[key] = std::move(array);
}

// A field that could not be read, named by its path from the record's root.
class FieldError : public nlohmann::json::exception {
 public:
  FieldError(const std::string& path, const std::string& reason)
      : nlohmann::json::exception(399, (path + ": " + reason).c_str()),
        path_(path),
        reason_(reason) {}
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

// Strips nlohmann's "[json.exception.type_error.302] " prefix from a reason.
inline std::string ReasonOf(const nlohmann::json::exception& e) {
  std::string text = e.what();
  if (!text.empty() && text.front() == '[') {
    const auto end = text.find("] ");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}

// Checks that a JSON number fits an arithmetic (or enumeration) field before it is converted.
template <typename T, typename Json>
void CheckNumberFits(const Json& j) {
  if constexpr (std::is_enum_v<T>) {
    CheckNumberFits<std::underlying_type_t<T>>(j);
  } else if constexpr (std::is_same_v<T, bool>) {
    return;  // nlohmann accepts only true/false here
  } else if constexpr (std::is_integral_v<T>) {
    using Limits = std::numeric_limits<T>;
    // nlohmann would read true as 1: a number field holds a number.
    if (j.is_boolean())
      throw nlohmann::json::type_error::create(302, "type must be number, but is boolean", &j);
    if (j.is_number_float()) {
      const double d = j.template get<double>();
      if (!(d >= static_cast<double>(Limits::lowest()) &&
            d <= static_cast<double>(Limits::max())) ||
          std::trunc(d) != d)
        throw nlohmann::json::other_error::create(406, j.dump() + " is not a whole number in range",
                                                  &j);
    } else if (j.is_number_unsigned()) {
      if (j.template get<std::uint64_t>() > static_cast<std::uint64_t>(Limits::max()))
        throw nlohmann::json::other_error::create(406, j.dump() + " is out of range", &j);
    } else if (j.is_number_integer()) {
      const auto n = j.template get<std::int64_t>();
      if constexpr (std::is_signed_v<T>) {
        if (n < static_cast<std::int64_t>(Limits::lowest()) ||
            n > static_cast<std::int64_t>(Limits::max()))
          throw nlohmann::json::other_error::create(406, j.dump() + " is out of range", &j);
      } else {
        if (n < 0 || static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(Limits::max()))
          throw nlohmann::json::other_error::create(406, j.dump() + " is out of range", &j);
      }
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (j.is_boolean())
      throw nlohmann::json::type_error::create(302, "type must be number, but is boolean", &j);
    if (j.is_number()) {
      const double d = j.template get<double>();
      // 3.4028235e38, the shortest text of the largest float, reads back as that float.
      const double limit = std::is_same_v<T, float>
                               ? 3.4028235e38
                               : static_cast<double>(std::numeric_limits<T>::max());
      if (!(std::fabs(d) <= limit))
        throw nlohmann::json::other_error::create(406, j.dump() + " is out of range", &j);
    }
  }
}

// Checks every element of an array of numbers (lists and fixed arrays of numeric fields).
template <typename T, typename Json>
void CheckFits(const Json& j) {
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    CheckNumberFits<T>(j);
  } else if constexpr (requires { typename T::value_type; } && !std::is_same_v<T, std::string>) {
    using Element = typename T::value_type;
    if constexpr (std::is_arithmetic_v<Element> || std::is_enum_v<Element>) {
      if (j.is_array())
        for (const auto& element : j) CheckNumberFits<Element>(element);
    }
  }
}

template <typename Json, typename T>
void GetField(const Json& j, const char* key, T& value) {
  auto it = j.find(key);
  if (it == j.end()) return;
  try {
    CheckFits<T>(*it);
    it->get_to(value);
  } catch (const FieldError& inner) {
    throw FieldError(std::string(key) + "." + inner.path(), inner.reason());
  } catch (const nlohmann::json::exception& e) {
    throw FieldError(key, ReasonOf(e));
  }
}

// Parses `text` into a record; nothing when the text is not JSON, not an object, or a field
// holds a value of the wrong kind.
template <typename T>
std::optional<T> ParseRecord(std::string_view text) {
  try {
    auto j = nlohmann::ordered_json::parse(text);
    if (!j.is_object()) return std::nullopt;
    T record{};
    from_json(j, record);
    return record;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

// The record's JSON text, compact, keys in declaration order.
template <typename T>
std::string WriteRecord(const T& record) {
  nlohmann::ordered_json j;
  to_json(j, record);
  return j.dump();
}

}  // namespace kx::json

#define KX_JSON_PUT_ONE(field) ::kx::json::PutField(kx_json_j, #field, kx_json_r.field);
#define KX_JSON_GET_ONE(field) ::kx::json::GetField(kx_json_j, #field, kx_json_r.field);

#define KX_JSON_RECORD(Type, ...)                                                      \
  template <typename BasicJsonType>                                                    \
  void to_json(BasicJsonType& kx_json_j, const Type& kx_json_r) {                      \
    kx_json_j = BasicJsonType::object();                                               \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(KX_JSON_PUT_ONE, __VA_ARGS__))            \
  }                                                                                    \
  template <typename BasicJsonType>                                                    \
  void from_json(const BasicJsonType& kx_json_j, Type& kx_json_r) {                    \
    if (!kx_json_j.is_object())                                                        \
      throw nlohmann::json::type_error::create(302, "expected an object", &kx_json_j); \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(KX_JSON_GET_ONE, __VA_ARGS__))            \
  }
