/*
 * Generates the four shipped worlds and checks the result against rules a drive depends on: a
 * continuous road, ground that rises beside it, and coins, fuel and obstacles in places a car can
 * use. Definition loads a world's file and World generates from it, each keeping its result for
 * the whole run, so the tests share one read-only copy of a world. The EachWorld tests run once
 * per world name, while the WorldFeatures tests pick out what is special to one. Most positions
 * are judged against the generated road samples and GroundHeight rather than stored numbers, so
 * retuning a file seldom calls for edits here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "content/worlds/generated_world.h"
#include "content/worlds/shipped_worlds.h"

namespace ridgeline::content {
namespace {

// Loads each definition once and hands out a reference to the stored copy, which stays valid
// because std::map does not move its entries when others are added. A failed load is recorded as a
// test failure and an empty definition is stored in its place, so the failure is reported on the
// first request only.
const WorldDefinition& Definition(const std::string& name) {
  static std::map<std::string, WorldDefinition> cache;
  auto it = cache.find(name);
  if (it == cache.end()) {
    std::string error;
    auto def = LoadWorldDefinition(ShippedWorldFile(name), &error);
    if (!def) ADD_FAILURE() << error;
    it = cache.emplace(name, def ? *def : WorldDefinition{}).first;
  }
  return it->second;
}

// Generating a world is the costly step, so it is done once per name and shared. Tests that need a
// changed world call GenerateWorld themselves instead of touching this copy.
const GeneratedWorld& World(const std::string& name) {
  static std::map<std::string, GeneratedWorld> cache;
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, GenerateWorld(Definition(name))).first;
  return it->second;
}

// Uses z in metres directly as an index, relying on road samples that lie about one metre apart in
// z from zero: z 12.7 reads sample 12. Places behind the start read the first sample and places
// past the end read the last. The road must not be empty.
float RoadCentreX(const GeneratedWorld& w, float z) {
  size_t i = std::min(static_cast<size_t>(std::max(z, 0.0f)), w.road.size() - 1);
  return w.road[i].center.x;
}

// The margins widen each jump in metres of z, before its start and after its end, and both limits
// count as inside. Zero margins test the jump alone.
bool InJump(const GeneratedWorld& w, float z, float before, float after) {
  for (const auto& j : w.jumps)
    if (z >= j.zStart - before && z <= j.zEnd + after) return true;
  return false;
}

class EachWorld : public ::testing::TestWithParam<std::string> {
 protected:
  const WorldDefinition& def() { return Definition(GetParam()); }
  const GeneratedWorld& world() { return World(GetParam()); }
};

// The world's name serves as the test's suffix, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Worlds, EachWorld, ::testing::Values("Forest", "Desert", "Mountains", "Moon"),
                         [](const auto& info) { return info.param; });

TEST_P(EachWorld, SameSeedGivesTheSameWorldBitForBit) {
  // A fresh run is compared with the cached one; comparing World with itself would prove nothing.
  GeneratedWorld again = GenerateWorld(def());
  const GeneratedWorld& w = world();
  EXPECT_EQ(again.Fingerprint(), w.Fingerprint());
  ASSERT_EQ(again.chunks.size(), w.chunks.size());
  // Comparing bytes is stricter than comparing floats: it tells 0 from -0 and allows no rounding
  // difference. Sizes are checked first so that the index stays within both worlds.
  for (size_t k = 0; k < w.chunks.size(); ++k)
    ASSERT_EQ(0, std::memcmp(again.chunks[k].heights.data(), w.chunks[k].heights.data(),
                             w.chunks[k].heights.size() * sizeof(float)))
        << "piece " << k;
  ASSERT_EQ(again.coins.size(), w.coins.size());
  for (size_t i = 0; i < w.coins.size(); ++i)
    ASSERT_EQ(0, std::memcmp(&again.coins[i].position, &w.coins[i].position, sizeof(Vec3)));

  // The second argument replaces the file's seed. A different fingerprint shows that the seed
  // really reaches the generator and that the fingerprint reacts to it.
  GeneratedWorld other = GenerateWorld(def(), static_cast<uint32_t>(def().seed) + 1);
  EXPECT_NE(other.Fingerprint(), w.Fingerprint());
}

TEST_P(EachWorld, RoadIsAtLeastFiveKilometresWithTerrainAllAlongIt) {
  const GeneratedWorld& w = world();
  EXPECT_GE(w.roadLength, 5000.0f);
  EXPECT_GE(w.road.back().distance, w.roadLength);
  for (size_t i = 1; i < w.road.size(); ++i) ASSERT_GT(w.road[i].distance, w.road[i - 1].distance);
  // Pieces cover the road from behind the spawn to past its end, sharing their edge rows.
  ASSERT_FALSE(w.chunks.empty());
  EXPECT_LT(w.chunks.front().origin.z, 0.0f);
  const auto& last = w.chunks.back();
  // The last piece may stop up to a metre short of the final road sample.
  EXPECT_GT(last.origin.z + last.SizeZ(), w.road.back().center.z - 1.0f);
  for (size_t k = 1; k < w.chunks.size(); ++k) {
    const auto& a = w.chunks[k - 1];
    const auto& b = w.chunks[k];
    // Neighbouring pieces meet on one line of z, so the last row of one and the first row of the
    // next are the same ground. Their heights must be exactly equal, because any difference would
    // be a step or crack in the road.
    ASSERT_FLOAT_EQ(a.origin.z + a.SizeZ(), b.origin.z);
    for (int c = 0; c < a.columns; ++c) ASSERT_EQ(a.At(c, a.rows - 1), b.At(c, 0)) << "piece " << k;
  }
}

TEST_P(EachWorld, HillsGrowSteeperAndJumpsBiggerAlongTheRoad) {
  const GeneratedWorld& w = world();
  // The steep end of each kilometre's gradients, jumps left out.
  auto steepness = [&](float fromM, float toM) {
    std::vector<float> slopes;
    for (size_t i = 1; i + 1 < w.road.size(); ++i) {
      const auto& s = w.road[i];
      // Kickers are steep by design and would drown out the hills, so samples within 2 m of a jump
      // are skipped too.
      if (s.distance < fromM || s.distance > toM || InJump(w, s.center.z, 2, 2)) continue;
      // Gradient as rise over horizontal run, with uphill and downhill counted alike. The small
      // floor keeps a nearly vertical direction from dividing by zero.
      slopes.push_back(std::abs(s.forward.y) / std::max(1e-3f, glm::length(Vec2(s.forward.x, s.forward.z))));
    }
    std::sort(slopes.begin(), slopes.end());
    // The 90th percentile: of 1000 sorted gradients it takes number 900. That follows the steep
    // parts without hanging on one extreme sample. A stretch with no samples counts as flat.
    return slopes.empty() ? 0.0f : slopes[slopes.size() * 9 / 10];
  };
  float first = steepness(0, 1000), last = steepness(w.roadLength - 1000, w.roadLength);
  EXPECT_GT(last, first * 1.8f) << "first km " << first << ", last km " << last;
  // Single kilometres vary with the seed, so each may be up to a fifth gentler than the one
  // before, while the check above demands the overall growth.
  for (float km = 1000; km + 1000 <= w.roadLength; km += 1000)
    EXPECT_GT(steepness(km, km + 1000), steepness(km - 1000, km) * 0.8f) << "at km " << km / 1000;

  ASSERT_GE(w.jumps.size(), 8u);
  float early = 0, late = 0;
  // Equal numbers of jumps are taken from both ends, so the sums can be compared without dividing.
  size_t third = w.jumps.size() / 3;
  for (size_t i = 0; i < third; ++i) {
    early += w.jumps[i].heightM;
    late += w.jumps[w.jumps.size() - 1 - i].heightM;
  }
  // Kickers rise evenly from the file's first height to its last: the last third's average stands
  // over the first third's by at least half of what that rise gives.
  const float start = def().jumps.heightStartM, rise = def().jumps.heightEndM - start;
  // With an even rise, the first third averages one sixth of the way up and the last third five
  // sixths. From 2.4 m to 4.8 m that gives 4.4 / 2.8, about 1.57, so the late jumps must sum to
  // more than 1.29 times the early ones.
  const float growth = (start + rise * 5.0f / 6.0f) / (start + rise / 6.0f);
  // With almost no rise in the file, the check below would ask for next to nothing, so the file
  // has to provide a real one.
  EXPECT_GT(growth, 1.15f);
  EXPECT_GT(late, early * (1.0f + 0.5f * (growth - 1.0f)));
}

TEST_P(EachWorld, TerrainRisesBesideTheRoad) {
  const GeneratedWorld& w = world();
  float half = w.roadWidth * 0.5f;
  const auto& banks = def().banks;
  // Sampling every 25 m keeps the test quick while still covering the whole length.
  for (float z = 0; z < w.road.back().center.z; z += 25) {
    float xc = RoadCentreX(w, z);
    float road = w.GroundHeight(xc, z);
    // Level across the driven surface...
    EXPECT_NEAR(w.GroundHeight(xc - half + 0.3f, z), road, 0.05f) << "z " << z;
    EXPECT_NEAR(w.GroundHeight(xc + half - 0.3f, z), road, 0.05f) << "z " << z;
    // ...and rising on both sides once past the verge and the bank, so a car that leaves it rolls back.
    float out = half + w.shoulderWidth + banks.widthM;
    bool crater = std::any_of(w.craters.begin(), w.craters.end(),
                              [&](const Crater& c) { return std::abs(c.center.z - z) < c.radius * 1.6f; });
    if (crater) continue;  // a crater may dig into the bank
    EXPECT_GT(w.GroundHeight(xc - out, z), road + banks.heightM.min * 0.8f) << "left, z " << z;
    EXPECT_GT(w.GroundHeight(xc + out, z), road + banks.heightM.min * 0.8f) << "right, z " << z;
  }
  // Walls close the strip behind the spawn.
  EXPECT_GT(w.GroundHeight(0, -30), w.spawn.position.y + banks.wallHeightM * 0.5f);
}

TEST_P(EachWorld, GroundPiecesCarryTheirSurfaceMaterialAndKind) {
  const GeneratedWorld& w = world();
  std::set<std::string> materials;
  for (const auto& c : w.chunks) {
    // Using at makes a surface index outside the list throw instead of reading stray memory.
    const SurfaceDef& s = w.surfaces.at(c.surface);
    EXPECT_EQ(c.physicsMaterial, s.physicsMaterial);
    EXPECT_EQ(c.groundType, s.groundType);
    materials.insert(c.physicsMaterial);
  }
  std::map<std::string, std::set<std::string>> expected{{"Forest", {"DirtGround"}},
                                                        {"Desert", {"SandGround", "AsphaltGround"}},
                                                        {"Mountains", {"AsphaltGround", "SnowGround"}},
                                                        {"Moon", {"Regolith"}}};
  // Comparing whole sets works both ways: no piece has an unexpected material, and each expected
  // one occurs somewhere along the road.
  EXPECT_EQ(materials, expected.at(GetParam()));
}

TEST_P(EachWorld, CheckpointsFollowTheRoadInOrderEveryTenToTwentyFiveMetres) {
  const GeneratedWorld& w = world();
  // Follows from the limits: 5000 m of road with gaps of at most 25 m needs at least 200 of them.
  ASSERT_GE(w.checkpoints.size(), 200u);
  EXPECT_EQ(w.checkpoints.front().distance, 0.0f);
  EXPECT_FLOAT_EQ(w.checkpoints.back().distance, w.roadLength);
  for (size_t i = 1; i < w.checkpoints.size(); ++i) {
    const auto& a = w.checkpoints[i - 1];
    const auto& b = w.checkpoints[i];
    float gap = b.distance - a.distance;
    ASSERT_GE(gap, 10.0f - 1e-3f) << "checkpoint " << i;
    ASSERT_LE(gap, 25.0f + 1e-3f) << "checkpoint " << i;
    // Rising z as well as rising distance means that the road never turns back on itself between
    // checkpoints.
    ASSERT_GT(b.position.z, a.position.z) << "checkpoint " << i;
    // On the road's centre line, on the ground.
    RoadSample s = w.RoadAt(b.distance);
    ASSERT_NEAR(b.position.x, s.center.x, 0.05f);
    ASSERT_NEAR(b.position.y, w.GroundHeight(b.position.x, b.position.z), 1e-3f);
  }
}

TEST_P(EachWorld, EveryCoinFloatsWithinReachAboveTheRoad) {
  const GeneratedWorld& w = world();
  const auto& c = def().coins;
  ASSERT_GE(w.coins.size(), 300u);
  std::map<int, int> byValue;
  for (const auto& coin : w.coins) {
    float ground = w.GroundHeight(coin.position.x, coin.position.z);
    float above = coin.position.y - ground;
    // The row height is the lowest a coin may float and maxReachM the highest; arcs use the room
    // between them.
    ASSERT_GE(above, c.heightM - 1e-3f) << "coin at z " << coin.position.z;
    ASSERT_LE(above, c.maxReachM) << "coin at z " << coin.position.z;
    // Settling onto the ground at start keeps it where it was put.
    ASSERT_NEAR(coin.distanceToGround, above, 1e-3f);
    ASSERT_LE(std::abs(coin.position.x - RoadCentreX(w, coin.position.z)), w.roadWidth * 0.5f)
        << "off the road";
    ASSERT_FALSE(InJump(w, coin.position.z, 0, 0)) << "coin over a jump at z " << coin.position.z;
    ++byValue[coin.value];
  }
  // Counted before the lookups below, since indexing a map adds a missing key with a zero.
  // Together with those lookups it proves that the values are exactly 10, 50 and 100, so the
  // ladder's 500 is not laid out on the road.
  EXPECT_EQ(byValue.size(), 3u);
  EXPECT_GT(byValue[10], 3 * byValue[50]);
  EXPECT_GT(byValue[50], byValue[100]);
  EXPECT_GT(byValue[100], 0);
  // Some groups are arcs: coins higher than a row's height.
  EXPECT_TRUE(std::any_of(w.coins.begin(), w.coins.end(),
                          [&](const auto& k) { return k.distanceToGround > c.heightM + 0.5f; }));
}

TEST_P(EachWorld, FuelCansAreAlwaysWithinReachOfAFullTank) {
  const GeneratedWorld& w = world();
  // Tank divided by burn gives the number of ten-metre stretches, hence the factor of 10. A tank
  // of 100 burning 0.5 per 10 m would reach 2000 m.
  EXPECT_NEAR(w.fuelReachM, def().fuel.tankFuel / def().fuel.burnPer10M * 10.0f, 0.01f);
  ASSERT_GE(w.fuelCans.size(), 10u);
  // The first gap runs from the spawn, because the car sets off from there with no can behind it.
  float previous = w.DistanceAtZ(w.spawn.position.z);
  std::vector<float> gaps;
  for (const auto& can : w.fuelCans) {
    gaps.push_back(can.distance - previous);
    ASSERT_GT(gaps.back(), 0.0f);
    ASSERT_LE(gaps.back(), w.fuelReachM) << "can at " << can.distance << " m";
    ASSERT_NEAR(can.position.y - w.GroundHeight(can.position.x, can.position.z), 0.6f, 1e-3f);
    previous = can.distance;
  }
  // Farther apart the farther along.
  size_t third = gaps.size() / 3;
  float early = 0, late = 0;
  // Starts at 1 to leave out the gap from the spawn, which is not a distance between two cans.
  // With 12 gaps, numbers 1 to 4 are compared with numbers 8 to 11.
  for (size_t i = 1; i <= third; ++i) {
    early += gaps[i];
    late += gaps[gaps.size() - i];
  }
  EXPECT_GT(late, early * 1.3f);
}

TEST_P(EachWorld, StageGatesAreNumberedUpTheRoadWithCountableRewards) {
  const GeneratedWorld& w = world();
  ASSERT_GE(w.stageGates.size(), 10u);
  for (size_t i = 0; i < w.stageGates.size(); ++i) {
    const auto& g = w.stageGates[i];
    EXPECT_EQ(g.id, static_cast<int>(i) + 1);
    // Mirrors the parser, which refuses rewards of 1 to 7 coins; zero stands for a gate without a
    // reward.
    EXPECT_TRUE(g.reward == 0 || g.reward >= 8) << g.reward;
    if (i > 0) {
      EXPECT_GT(g.distance, w.stageGates[i - 1].distance);
    }
    EXPECT_GE(g.widthM, w.roadWidth);
    EXPECT_FALSE(InJump(w, g.pose.position.z, 0, 0));
  }
}

TEST_P(EachWorld, SpawnAndGhostStartOnTheRoadFacingAlongIt) {
  const GeneratedWorld& w = world();
  const Vec3 p = w.spawn.position;
  EXPECT_NEAR(p.y - w.GroundHeight(p.x, p.z), def().spawn.heightM, 1e-3f);
  // The road sets off along +z, and a dot product above 0.99 allows the car to point about 8
  // degrees away from it.
  EXPECT_GT(glm::dot(Forward(w.spawn.rotation), Vec3(0, 0, 1)), 0.99f);
  EXPECT_EQ(w.ghostStart.position, w.spawn.position);
  EXPECT_EQ(w.ghostStart.rotation, w.spawn.rotation);
}

TEST_P(EachWorld, ObstacleGroupsOfferAlternativeLayoutsOnTheGround) {
  const GeneratedWorld& w = world();
  ASSERT_GE(w.obstacleGroups.size(), 5u);
  std::set<std::string> kinds(def().obstacles.kinds.begin(), def().obstacles.kinds.end());
  for (const auto& g : w.obstacleGroups) {
    // With a single layout there would be nothing to choose between.
    ASSERT_GE(g.layouts.size(), 2u);
    for (const auto& layout : g.layouts) {
      ASSERT_FALSE(layout.empty());
      for (const auto& piece : layout) {
        EXPECT_TRUE(kinds.count(piece.kind)) << piece.kind;
        // Pieces are stored relative to their group, so the group's rotation and position are
        // applied before asking for the ground below. The local position is the piece's centre,
        // which is why half its height is taken off next.
        Vec3 at = g.pose.position + g.pose.rotation * piece.localPosition;
        float bottom = at.y - piece.size.y * 0.5f;
        float ground = w.GroundHeight(at.x, at.z);
        // Resting on the ground or on another piece, never sunk into it.
        EXPECT_GE(bottom, ground - 0.05f);
      }
    }
    EXPECT_FALSE(InJump(w, g.pose.position.z, 5, 5));
    // Groups keep at least 8 m along the road from any coin, so collecting a row never steers the
    // car into an obstacle.
    for (const auto& c : w.coins)
      ASSERT_FALSE(std::abs(c.distance - g.distance) < 8.0f) << "coins over an obstacle";
  }
}

TEST_P(EachWorld, DecorationsStayOffTheRoad) {
  const GeneratedWorld& w = world();
  size_t total = 0;
  for (const auto& set : w.decorations) {
    for (const auto& d : set.instances) {
      float offset = std::abs(d.position.x - RoadCentreX(w, d.position.z));
      // The verge counts as road here, so the nearest decoration stands beyond it.
      ASSERT_GE(offset, w.roadWidth * 0.5f + w.shoulderWidth)
          << set.kind << " on the road at z " << d.position.z;
    }
    total += set.instances.size();
  }
  EXPECT_GE(total, 1500u);  // thousands of trees and rocks, drawn instanced
}

TEST(WorldFeatures, OnlyTheMountainsHaveFallingRocksAndTheyHangAboveTheRoad) {
  for (const char* name : {"Forest", "Desert", "Moon"}) EXPECT_TRUE(World(name).rocks.empty()) << name;
  const GeneratedWorld& w = World("Mountains");
  ASSERT_GE(w.rocks.size(), 5u);
  for (const auto& r : w.rocks) {
    RoadSample s = w.RoadAt(r.distance);
    EXPECT_GT(r.position.y, s.center.y + 5.0f);
    float side = r.position.x - s.center.x;
    EXPECT_GT(std::abs(side), w.roadWidth * 0.5f);
    // Opposite signs give a negative product: a rock hanging at +6 m must be pushed towards
    // negative x, and one at -6 m towards positive x.
    EXPECT_LT(side * r.force.x, 0.0f) << "pushed away from the road";
  }
}

TEST(WorldFeatures, MoonHasLowGravityCratersAndTheEarth) {
  const GeneratedWorld& w = World("Moon");
  EXPECT_FLOAT_EQ(w.gravity, -4.0f);
  EXPECT_FLOAT_EQ(World("Forest").gravity, -9.81f);
  ASSERT_GE(w.craters.size(), 100u);
  for (const auto& c : w.craters) {
    float offset = std::abs(c.center.x - RoadCentreX(w, c.center.z));
    // The extra fifth of the radius leaves room for the raised rim outside the bowl.
    EXPECT_GT(offset - c.radius * 1.2f, w.roadWidth * 0.5f) << "crater cuts into the road";
    // The bowl lies below its rim, whatever the slope it sits on.
    float rim = 0;
    // Averages four rim points in opposite pairs. On an even slope the higher and lower sides
    // cancel out, leaving the height the ground would have at the centre, so a lower centre really
    // is a bowl.
    for (Vec2 d : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)})
      rim += w.GroundHeight(c.center.x + d.x * c.radius, c.center.z + d.y * c.radius) * 0.25f;
    EXPECT_LT(w.GroundHeight(c.center.x, c.center.z), rim - 0.1f);
  }
  EXPECT_TRUE(w.look.def.earth.visible);
  EXPECT_GT(w.look.earthDirection.y, 0.0f);
  EXPECT_LT(w.look.sunDirection.y, 0.0f);
}

TEST(WorldFeatures, MountainSnowLiesOnlyOnHighGround) {
  const GeneratedWorld& w = World("Mountains");
  int snow = w.surfaces.size() > 1 ? 1 : -1;
  ASSERT_EQ(w.surfaces[snow].name, "snow");
  bool anySnow = false;
  for (const auto& c : w.chunks) {
    // Takes the middle of the piece and clamps it to the road, because pieces also reach behind
    // the start and past the end.
    float z = std::clamp(c.origin.z + c.SizeZ() * 0.5f, 0.0f, static_cast<float>(w.road.size() - 1));
    float mid = w.road[static_cast<size_t>(z)].center.y;
    // Comparing the two conditions checks both directions: high pieces must be snow, and snow must
    // not lie on low ones.
    EXPECT_EQ(c.surface == snow, mid > w.highAboveM) << "piece " << c.index;
    anySnow |= c.surface == snow;
  }
  // Without any snow, the loop above could pass on a road that never gets high enough.
  EXPECT_TRUE(anySnow);
}

// Where a coin row lies across the road is the world file's: all on the centre line, or none closer to
// an edge than the margin.
TEST(WorldFeatures, CoinRowsLieAcrossTheRoadAsTheFileSays) {
  // A copy, because the cached definition is shared with the other tests and the shares below are
  // changed.
  WorldDefinition def = Definition("Forest");
  const float half = def.road.widthM * 0.5f;
  // Measures each coin's sideways distance from the centre line at its own distance along the
  // road; the side it lies on does not matter.
  auto offsets = [](const GeneratedWorld& w) {
    std::vector<float> out;
    for (const auto& c : w.coins) {
      RoadSample s = w.RoadAt(c.distance);
      out.push_back(std::fabs(c.position.x - s.center.x));
    }
    return out;
  };
  def.coins.centredShare = 1;
  for (float o : offsets(GenerateWorld(def))) ASSERT_LT(o, 0.05f);
  // No row is centred now, so every one is placed by the margin. On a road 9 m wide, half is 4.5
  // m, so no coin may lie beyond 1.55 m and the widest must be past 1 m.
  def.coins.centredShare = 0;
  def.coins.edgeMarginM = 3;
  float widest = 0;
  for (float o : offsets(GenerateWorld(def))) widest = std::max(widest, o);
  EXPECT_LE(widest, half - 3.0f + 0.05f);
  EXPECT_GT(widest, half - 3.0f - 0.5f) << "rows still spread across what is left";
}

}  // namespace
}  // namespace ridgeline::content
