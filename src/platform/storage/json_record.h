// JSON for plain records, by the rules the saved files rely on:
// - public fields by name, in declaration order (use with nlohmann::ordered_json);
// - enumerations as their numbers, lists as arrays;
// - floats in their shortest single-precision form (0.1f is written 0.1, not 0.100000001);
// - on reading, a missing key keeps the record's default and an unknown key is ignored;
//   a key holding the wrong kind of value throws nlohmann::json::exception, so a caller
//   parsing a file can tell a broken file from a good one.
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
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::json {

// A float as the double that prints as its shortest single-precision text.
inline double ShortestFloat(float value) {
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

template <typename Json, typename T>
void GetField(const Json& j, const char* key, T& value) {
  auto it = j.find(key);
  if (it != j.end()) it->get_to(value);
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

#define KX_JSON_RECORD(Type, ...)                                               \
  template <typename BasicJsonType>                                             \
  void to_json(BasicJsonType& kx_json_j, const Type& kx_json_r) {               \
    kx_json_j = BasicJsonType::object();                                        \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(KX_JSON_PUT_ONE, __VA_ARGS__))     \
  }                                                                             \
  template <typename BasicJsonType>                                             \
  void from_json(const BasicJsonType& kx_json_j, Type& kx_json_r) {             \
    if (!kx_json_j.is_object())                                                 \
      throw nlohmann::json::type_error::create(302, "expected an object", &kx_json_j); \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(KX_JSON_GET_ONE, __VA_ARGS__))     \
  }
