#pragma once
// The obstacle pieces and the layouts an obstacle site offers, and the falling rocks, shared by every
// world: obstacles.json
// beside the world files (each world file picks its kinds and its spacing). LoadWorldDefinition reads
// it with the world and checks that every layout leaves a lane the widest vehicle fits on that
// world's road.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/content_reader.h"

namespace ridgeline::content {

// The piece kinds the game has a model and a collider for.
inline constexpr std::array<std::string_view, 4> kObstacleModels{"log", "crate", "barrel", "rock"};

struct ObstaclePieceDef {
  std::string kind;
  std::array<float, 3> sizeM{1, 1, 1};  // the box it fills: across, up, along the road
  float lengthHalfRoads = 0;            // > 0: its size across is this many road half widths instead
  float massPerM3 = 0;                  // kg per m³ of its box; 0 leaves it fixed in place
  float angularDrag = 0.3f;             // how soon a loose piece stops tumbling

  template <typename V>
  void Visit(V& v) {
    v("kind", kind);
    v("sizeM", sizeM, json::Range{0, 20, "m"});
    v("lengthHalfRoads", lengthHalfRoads, json::Range{0, 4, "road half widths"});
    v("massPerM3", massPerM3, json::Range{0, 10000, "kg/m³"});
    v("angularDrag", angularDrag, json::Range{0, 100, "per s"});
    bool known = false;
    for (std::string_view m : kObstacleModels) known = known || m == kind;
    v.Rule(known, "kind", "unknown kind \"" + kind + "\" (log, crate, barrel, rock)");
    v.Rule(sizeM[1] > 0 && sizeM[2] > 0, "sizeM", "its height and length along the road must be above 0 m");
    v.Rule((sizeM[0] > 0) != (lengthHalfRoads > 0), "lengthHalfRoads",
           "give the size across either in sizeM[0] or here (the other 0), not both and not neither");
  }
};

// One piece of a layout, placed relative to the site's centre on the road.
struct PatternPiece {
  float lateralHalfRoads = 0;          // to the right, in road half widths
  float lateralM = 0;                  // and in metres on top
  float aheadM = 0;                    // along the road
  float yawDeg = 0;                    // turned about the vertical
  int32_t restsOn = -1;                // the earlier piece of the layout it sits on; -1 the ground
  std::vector<std::string> skipKinds;  // kinds this piece is left out for

  template <typename V>
  void Visit(V& v) {
    v("lateralHalfRoads", lateralHalfRoads, json::Range{-2, 2, "road half widths"});
    v("lateralM", lateralM, json::Range{-20, 20, "m"});
    v("aheadM", aheadM, json::Range{-30, 30, "m"});
    v("yawDeg", yawDeg, json::Range{-180, 180, "degrees"});
    v("restsOn", restsOn, json::Range{-1, 15});
    v("skipKinds", skipKinds, json::Count{0, 8});
  }
  bool SkippedFor(std::string_view kind) const;
};

struct ObstaclePattern {
  std::string name;
  std::vector<PatternPiece> pieces;

  template <typename V>
  void Visit(V& v) {
    v("name", name);
    v("pieces", pieces, json::Count{1, 16});
    v.Rule(!name.empty(), "name", "must not be empty");
  }
};

// Where sites go along the road and what is kept clear around them.
struct ObstacleSites {
  float firstAtM = 150;                // the first site lies here plus half a spacing drawn from the world's
  int32_t fewerLayouts = 2;            // layouts a site offers...
  int32_t moreLayouts = 3;             // ...or, with moreLayoutsChance, this many
  float moreLayoutsChance = 0.5f;      //
  std::array<float, 2> spanM{-5, 12};  // road a site takes before (negative) and after its centre: no jump
  float pickupClearanceM = 10;         // fuel cans and stage gates stay this far from that span
  std::array<float, 2> coinFreeM{-8, 15};  // no coin may float over this stretch around the centre
  float searchM = 120;                     // a site blocked where it was drawn moves on up to this far...
  float searchStepM = 2;                   // ...in steps of this
  float endMarginM = 40;                   // no site this close to the road's end

  template <typename V>
  void Visit(V& v) {
    v("firstAtM", firstAtM, json::Range{0, 5000, "m"});
    v("fewerLayouts", fewerLayouts, json::Range{1, 16, "layouts"});
    v("moreLayouts", moreLayouts, json::Range{1, 16, "layouts"});
    v("moreLayoutsChance", moreLayoutsChance, json::Range{0, 1});
    v("spanM", spanM, json::Range{-50, 50, "m"});
    v("pickupClearanceM", pickupClearanceM, json::Range{0, 100, "m"});
    v("coinFreeM", coinFreeM, json::Range{-50, 50, "m"});
    v("searchM", searchM, json::Range{0, 1000, "m"});
    v("searchStepM", searchStepM, json::Range{0.1, 100, "m"});
    v("endMarginM", endMarginM, json::Range{0, 1000, "m"});
    v.Rule(spanM[0] <= 0 && spanM[1] >= 0, "spanM",
           "must run from at or before the centre to at or after it");
    v.Rule(coinFreeM[0] <= 0 && coinFreeM[1] >= 0, "coinFreeM",
           "must run from at or before the centre to at or after it");
    v.Rule(fewerLayouts <= moreLayouts, "moreLayouts", "must not be below fewerLayouts");
  }
};

// The rocks that hang over the road from the cliffs of a world whose file enables them.
struct FallingRocks {
  float firstAtM = 200;            // the first hangs here plus half a spacing drawn from the world's
  float endMarginM = 40;           // none this close to the road's end
  float searchFromM = 3;           // looked for this far beyond the verge outward...
  float searchStepM = 1;           // ...in steps of this, as far as the bank rises
  float minRiseM = 5;              // where the ground stands this far above the road
  float hangRadii = 0.8f;          // its centre this many radii above that ground
  float liftPush = 1;              // upward push when it falls, per kilogram (m/s)
  float spinPush = 2;              // each axis of its spin impulse drawn within ± this
  float massPerRadiusCubed = 400;  // kg per m³ of its radius cubed
  float angularDrag = 1;           // how soon a fallen rock stops rolling

  template <typename V>
  void Visit(V& v) {
    v("firstAtM", firstAtM, json::Range{0, 5000, "m"});
    v("endMarginM", endMarginM, json::Range{0, 1000, "m"});
    v("searchFromM", searchFromM, json::Range{0, 100, "m"});
    v("searchStepM", searchStepM, json::Range{0.1, 100, "m"});
    v("minRiseM", minRiseM, json::Range{0, 100, "m"});
    v("hangRadii", hangRadii, json::Range{0, 5, "radii"});
    v("liftPush", liftPush, json::Range{0, 100, "m/s"});
    v("spinPush", spinPush, json::Range{0, 100});
    v("massPerRadiusCubed", massPerRadiusCubed, json::Range{1, 100000, "kg/m³"});
    v("angularDrag", angularDrag, json::Range{0, 100, "per s"});
  }
};

struct ObstacleLayouts {
  std::vector<ObstaclePieceDef> pieces;
  std::vector<ObstaclePattern> patterns;  // a site's layouts are consecutive patterns, the first drawn
  float passWidthM = 3;                   // the free lane every row of a layout must leave on the road
  ObstacleSites sites;
  FallingRocks fallingRocks;

  template <typename V>
  void Visit(V& v) {
    v("pieces", pieces, json::Count{1, 16});
    v("patterns", patterns, json::Count{1, 16});
    v("passWidthM", passWidthM, json::Range{0.5, 10, "m"});
    v("sites", sites);
    v("fallingRocks", fallingRocks);
    for (size_t i = 0; i < pieces.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        v.Rule(pieces[j].kind != pieces[i].kind, Path("pieces", i, ".kind").c_str(),
               "\"" + pieces[i].kind + "\" is listed twice");
    for (size_t p = 0; p < patterns.size(); ++p) CheckPattern(v, p);
    v.Rule(static_cast<size_t>(sites.moreLayouts) <= patterns.size(), "sites.moreLayouts",
           "is more than the patterns: a site's layouts would repeat");
  }

  const ObstaclePieceDef* Piece(std::string_view kind) const;

 private:
  static std::string Path(const char* list, size_t i, const char* rest) {
    return std::string(list) + "[" + std::to_string(i) + "]" + rest;
  }
  template <typename V>
  void CheckPattern(V& v, size_t p) {
    const auto& pattern = patterns[p];
    const std::string at = Path("patterns", p, ".pieces");
    for (size_t i = 0; i < pattern.pieces.size(); ++i) {
      const PatternPiece& piece = pattern.pieces[i];
      const std::string here = at + "[" + std::to_string(i) + "]";
      for (size_t k = 0; k < piece.skipKinds.size(); ++k)
        v.Rule(Piece(piece.skipKinds[k]) != nullptr, (here + ".skipKinds[" + std::to_string(k) + "]").c_str(),
               "no piece \"" + piece.skipKinds[k] + "\" in pieces");
      if (piece.restsOn < 0) continue;
      v.Rule(static_cast<size_t>(piece.restsOn) < i, (here + ".restsOn").c_str(),
             "must name an earlier piece of the pattern");
      if (static_cast<size_t>(piece.restsOn) >= i) continue;
      for (const auto& kind : pattern.pieces[piece.restsOn].skipKinds)
        v.Rule(piece.SkippedFor(kind), (here + ".restsOn").c_str(),
               "the piece it rests on is left out for \"" + kind + "\" and this one is not");
    }
    for (const auto& def : pieces) {
      bool any = false;
      for (const auto& piece : pattern.pieces) any = any || !piece.SkippedFor(def.kind);
      v.Rule(any, at.c_str(), "leaves no piece for \"" + def.kind + "\"");
    }
  }
};

struct WorldDefinition;

// Every layout of the world's kinds must leave, beside each row of its pieces, a free lane of passWidthM
// across the road and its verges. Returns "field patterns[i]: <why>" for the first that does not, or "".
std::string CheckPasses(const ObstacleLayouts& layouts, const WorldDefinition& world);

}  // namespace ridgeline::content
