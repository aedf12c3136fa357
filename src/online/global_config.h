// GlobalConfig: the table of the maker's other games that the cross promotion offers, read
// from "cross_promotion.json" (assets) so a deployment changes it without a build:
//
//   { "version": 1,
//     "games": [ { "id": "ripple_pond", "store_url": "https://...",
//                  "picture": { "title": "RIPPLE POND", "tagline": "...", "motif": "ripples",
//                               "sky": [r, g, b], "ground": [r, g, b], "accent": [r, g, b] } },
//                ... ] }
//
// The two lists run in parallel, index by index, in the file's order; the picture recipe is
// what the scene's painter makes the game's picture from (colours 0..1; motifs "ripples",
// "lanterns", "mirror"; an unknown motif paints the plain scenery).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kx::render {
struct Color;
}

struct PromotedGamePicture {
  std::string title;    // lettered across the picture
  std::string tagline;  // a smaller line under it
  std::string motif;
  float sky[3] = {0.3f, 0.5f, 0.8f};
  float ground[3] = {0.2f, 0.4f, 0.3f};
  float accent[3] = {1.0f, 0.8f, 0.3f};
};

struct CrossPromoteTable {
  std::vector<std::string> ListCrossPromoteGameId;
  std::vector<std::string> ListCrossPromoteURLs;
  std::vector<PromotedGamePicture> ListCrossPromotePictures;
};

// Reads a table from the file's text; nothing (and `error` filled) when it is not usable. A
// game entry without a text "id" and "store_url" makes the whole table unusable; a picture
// recipe that cannot be read keeps the defaults above.
std::optional<CrossPromoteTable> ParseCrossPromoteTable(const std::string& text,
                                                        std::string* error);

class GlobalConfig {
 public:
  // The table of the run: read from the "cross_promotion" resource on first use; missing or
  // unusable, an error line and an empty table (the overlay then has nothing to offer).
  static const CrossPromoteTable& Table();
  // Replaces the run's table (tests, or a deployment's table read again).
  static void SetTable(CrossPromoteTable table);
  // The name of a promoted game's picture in the picture book.
  static std::string PictureName(const std::string& gameId) { return "cross_promote_" + gameId; }
};
