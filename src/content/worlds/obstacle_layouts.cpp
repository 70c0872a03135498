/*
 * Looks up obstacle pieces by kind and checks that a world's road leaves room to pass every
 * layout. The check turns each piece into a rectangle on the road, then measures the widest gap
 * beside each one, verges included.
 */
#include "content/worlds/obstacle_layouts.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "content/worlds/world_definition.h"
#include "platform/base/math.h"

namespace ridgeline::content {

bool PatternPiece::SkippedFor(std::string_view kind) const {
  return std::find(skipKinds.begin(), skipKinds.end(), kind) != skipKinds.end();
}

// The pointer refers into `pieces`, so it holds only until that vector changes. Null means no such
// kind.
const ObstaclePieceDef* ObstacleLayouts::Piece(std::string_view kind) const {
  for (const auto& p : pieces)
    if (p.kind == kind) return &p;
  return nullptr;
}

namespace {

// Centre and half extents in metres: lateral from the road's centre line, ahead from the site's
// centre.
struct Footprint {
  float lateral, halfAcross, ahead, halfAlong;
};

std::string Metres(float v) {
  std::ostringstream s;
  s << std::round(v * 100.0f) / 100.0f;
  return s.str();
}

// The widest free stretch of [-edge, edge] beside the pieces whose extent along the road overlaps
// `row`'s.
float WidestLane(const std::vector<Footprint>& all, const Footprint& row, float edge) {
  // Pieces that only touch end to end do not overlap, as the comparison is strict.
  std::vector<std::pair<float, float>> blocked;
  for (const auto& f : all)
    if (std::fabs(f.ahead - row.ahead) < f.halfAlong + row.halfAlong)
      blocked.emplace_back(f.lateral - f.halfAcross, f.lateral + f.halfAcross);
  std::sort(blocked.begin(), blocked.end());
  float widest = 0, from = -edge;
  // Sweeps left to right. With edge 5 and pieces over [-1, 1] and [0, 3], the gaps are 4, -1 and
  // finally 2, so the lane is 4. Keeping the larger `from` stops a piece nested inside a wider one
  // from reopening blocked road.
  for (const auto& [a, b] : blocked) {
    widest = std::max(widest, std::min(a, edge) - from);
    from = std::max(from, b);
  }
  return std::max(widest, edge - from);
}

}  // namespace

std::string CheckPasses(const ObstacleLayouts& layouts, const WorldDefinition& world) {
  const float halfRoad = world.road.widthM * 0.5f;
  const float edge = halfRoad + world.road.shoulderM;
  for (size_t p = 0; p < layouts.patterns.size(); ++p) {
    for (const std::string& kind : world.obstacles.kinds) {
      const ObstaclePieceDef* def = layouts.Piece(kind);
      if (!def) continue;
      // On an 8 m road a lengthHalfRoads of 1.5 gives 6 m across.
      const float across = def->lengthHalfRoads > 0 ? halfRoad * def->lengthHalfRoads : def->sizeM[0];
      std::vector<Footprint> feet;
      for (const auto& piece : layouts.patterns[p].pieces) {
        if (piece.SkippedFor(kind)) continue;
        // Absolute values give the upright box around the turned piece: 4 m by 1 m at 90 degrees
        // fills 1 m across and 4 m along.
        const float c = std::fabs(std::cos(piece.yawDeg * kDeg2Rad)),
                    s = std::fabs(std::sin(piece.yawDeg * kDeg2Rad));
        feet.push_back({halfRoad * piece.lateralHalfRoads + piece.lateralM,
                        0.5f * (across * c + def->sizeM[2] * s), piece.aheadM,
                        0.5f * (across * s + def->sizeM[2] * c)});
      }
      // Each piece takes its turn as the row, and a lane of exactly passWidthM passes.
      for (const auto& row : feet) {
        const float lane = WidestLane(feet, row, edge);
        if (lane < layouts.passWidthM)
          return "field patterns[" + std::to_string(p) + "]: with \"" + kind + "\" on " + world.name + "'s " +
                 Metres(world.road.widthM) + " m road it leaves a lane of " + Metres(lane) +
                 " m, narrower than passWidthM " + Metres(layouts.passWidthM) + " m";
      }
    }
  }
  return "";
}

}  // namespace ridgeline::content
