#pragma once
// The game's own adverts (other worlds and vehicles of the game) that the local advert service serves,
// and how long the full-screen ones run. Read from house_adverts.json.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ridgeline::content {

struct HouseAdvert {
  std::string world;           // a world's scene name: its scenery is the picture
  std::string vehicle;         // a vehicle's name: drawn on that scenery
  std::string title, tagline;  // text keys
};

struct HouseAdverts {
  float interstitialSeconds = 5;  // an interstitial closes by itself after this long
  float rewardedSeconds = 6;      // a rewarded advert pays once watched this long
  std::vector<HouseAdvert> adverts;
};

// Nothing, with `error` naming the file and the field, when the file is missing or wrong.
std::optional<HouseAdverts> LoadHouseAdverts(const std::filesystem::path& file, std::string* error);

}  // namespace ridgeline::content
