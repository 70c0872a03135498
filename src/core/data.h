#pragma once
// The saved progress tree. Members are listed in declaration order; that order is also the order of the
// members in the stored JSON text, and the names are the stored names.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/counters.h"
#include "core/int_event.h"

namespace ridgeline {

// The wallet. Coins and gems are assigned through Money/Gems, which store first and then notify, even
// when the value does not change.
class PlayerData {
 public:
  bool ads = true;
  IntEvent OnMoneyChanged;
  IntEvent OnGemsChanged;

  int32_t Money() const { return money; }
  void Money(int32_t value) {
    money = value;
    if (OnMoneyChanged.HasSubscribers()) OnMoneyChanged.Fire(value);
  }
  int32_t Gems() const { return gems; }
  void Gems(int32_t value) {
    gems = value;
    if (OnGemsChanged.HasSubscribers()) OnGemsChanged.Fire(value);
  }
  // Earning and spending: the wallet stays within 0 and the largest count instead of wrapping round.
  void AddMoney(int64_t delta) { Money(std::max(0, SaturatingAdd(money, delta))); }
  void AddGems(int64_t delta) { Gems(std::max(0, SaturatingAdd(gems, delta))); }

  template <typename V>
  void Visit(V& v) {
    v("ads", ads);
    v("money", money);
    v("gems", gems);
  }

 private:
  int32_t money = 0;
  int32_t gems = 0;
};

struct VehicleData {
  // One upgrade track: Engine 0, Fuel 1, Suspension 2, Tires 3.
  struct Upgrade {
    std::string name;
    int32_t activeLevel = 0;
    int32_t unlockedLevel = 0;
    template <typename V>
    void Visit(V& v) {
      v("name", name);
      v("activeLevel", activeLevel);
      v("unlockedLevel", unlockedLevel);
    }
  };
  // One customization category: paint 0, wheel type 1, wheel size 2, weapon 3.
  struct CustomizationData {
    std::string name;
    int32_t active = 0;
    std::vector<bool> item;
    template <typename V>
    void Visit(V& v) {
      v("name", name);
      v("active", active);
      v("item", item);
    }
  };

  std::string name;
  bool unlocked = false;
  std::vector<Upgrade> upgrades;
  std::vector<CustomizationData> customization;

  template <typename V>
  void Visit(V& v) {
    v("name", name);
    v("unlocked", unlocked);
    v("upgrades", upgrades);
    v("customization", customization);
  }
};

struct LevelData {
  std::string name;  // the world's scene name
  bool unlocked = false;
  int32_t score = 0;  // best distance, whole metres
  int32_t stage = 0;  // highest stage reached
  template <typename V>
  void Visit(V& v) {
    v("name", name);
    v("unlocked", unlocked);
    v("score", score);
    v("stage", stage);
  }
};

// One of the day's distance rewards (content).
struct DailyReward {
  // A timed coin multiplier.
  struct Multiplier {
    float x = 0.0f;
    int32_t duration = 0;  // minutes
    template <typename V>
    void Visit(V& v) {
      v("x", x);
      v("duration", duration);
    }
  };
  int32_t cost = 0;  // progress (metres driven today) that reaches it
  int32_t gems = 0;
  int32_t coins = 0;
  int32_t spins = 0;  // added to Data::spins
  Multiplier multiplier;
};

// What one prize-wheel sector pays: coins, gems and spins, or one gadget of kind `gadget` when all three
// are 0.
struct FortuneWheelReward {
  int32_t coins = 0;
  int32_t gems = 0;
  int32_t spins = 0;
  int32_t gadget = 0;  // Magnet 0, CoinsChanger 1, Radar 2, Nitro 3, RestOfFuel 4
  template <typename V>
  void Visit(V& v) {
    v("coins", coins);
    v("gems", gems);
    v("spins", spins);
    v("gadget", gadget);
  }
};

struct MultiplierData {
  DailyReward::Multiplier reward;
  std::string endDate;  // local date-time text; empty or unreadable means no multiplier
  template <typename V>
  void Visit(V& v) {
    v("reward", reward);
    v("endDate", endDate);
  }
};

struct Data {
  PlayerData player;
  std::vector<VehicleData> vehicles;
  std::vector<LevelData> levels;  // Forest, Desert, Mountains, Moon
  std::vector<int32_t> gadgets;   // Magnet, CoinsChanger, Radar, Nitro, RestOfFuel
  int32_t spins = 0;
  MultiplierData multiplierData;
  // The payout of a prize-wheel spin that was paid for and has not stopped yet. It is decided when the
  // spin starts and saved with the payment, so a process that ends mid-spin pays it at the next start.
  std::optional<FortuneWheelReward> pendingSpin;

  template <typename V>
  void Visit(V& v) {
    v("player", player);
    v("vehicles", vehicles);
    v("levels", levels);
    v("gadgets", gadgets);
    v("spins", spins);
    v("multiplierData", multiplierData);
    v("pendingSpin", pendingSpin);
  }
};

enum class UpgradeTrack { Engine = 0, Fuel = 1, Suspension = 2, Tires = 3 };
enum class CustomizationCategory { Paint = 0, WheelType = 1, WheelSize = 2, Weapon = 3 };

}  // namespace ridgeline
