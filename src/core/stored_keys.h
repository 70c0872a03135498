#pragma once
// Every key the game keeps in the persistent store, with its kind, the default its readers use and the
// subsystem that owns it. Keys are fixed texts: saves in the field depend on them.

#include <array>
#include <string>
#include <string_view>

namespace ridgeline::keys {

inline constexpr const char* DATA = "data";
// A stored "data" text that could not be read is copied here before anything can replace it.
inline constexpr const char* DATA_UNREADABLE_BACKUP = "data_unreadable_backup";
inline constexpr const char* ACCEPTED_TOS = "Accepted_ToS";
inline constexpr const char* SESSION_COUNT = "sessionCount";
inline constexpr const char* START_LEVEL_ID = "START_LEVEL_ID";
inline constexpr const char* GAME_OVER_ID = "GAME_OVER_ID";
inline constexpr const char* GHOST_PREFIX = "ghost";  // followed by the world's scene name
inline constexpr const char* TURNING_METHOD = "turningMethod";
inline constexpr const char* MOTOR_METHOD = "motorMethod";
inline constexpr const char* FIRST_PLAY = "firstPlay";
inline constexpr const char* QUALITY_LEVEL = "qualityLevel";
inline constexpr const char* POST_PROCESSING_LEVEL = "postProcessingLevel";
inline constexpr const char* LOW_RESOLUTION = "lowResolution";
inline constexpr const char* VOLUME = "volume";
inline constexpr const char* VIBRATION = "VIBRATION";
inline constexpr const char* NOTIFICATIONS = "NOTIFICATIONS";
// Desktop settings: frames per second at most (0: the display's refresh rate), and the text language.
inline constexpr const char* FRAME_RATE_CAP = "frameRateCap";
inline constexpr const char* LANGUAGE = "language";
inline constexpr const char* DAILY_REWARDS_PROGRESS = "daily_rewards_progress";
inline constexpr const char* LAST_PLAYED_DATE = "last_played_date";
inline constexpr const char* UNCOLLECTED_REWARDS = "uncollected_rewards";
inline constexpr const char* DAILY_SPINS_PREF = "daily_spins";
inline constexpr const char* LAST_PLAYED_DATE_SPINS = "last_played_date_spins";

inline std::string GhostKey(std::string_view worldSceneName) {
  return std::string(GHOST_PREFIX) + std::string(worldSceneName);
}

enum class KeyKind { Int, Float, Text };

struct KeyInfo {
  const char* key;
  KeyKind kind;
  const char* defaultWhenRead;
  const char* owner;
};

// The table, for tools (`ridgeline prefs`) and checks.
inline constexpr std::array<KeyInfo, 23> kAllKeys{{
    {DATA, KeyKind::Text, "(none: first play)", "save data"},
    {DATA_UNREADABLE_BACKUP, KeyKind::Text, "(none)", "save data"},
    {ACCEPTED_TOS, KeyKind::Int, "0", "scene flow"},
    {SESSION_COUNT, KeyKind::Int, "0", "scene flow"},
    {START_LEVEL_ID, KeyKind::Int, "0", "scene flow, game over"},
    {GAME_OVER_ID, KeyKind::Int, "0", "game over"},
    {"ghost<World>", KeyKind::Text, "(none: no ghost)", "ghost race"},
    {TURNING_METHOD, KeyKind::Int, "1 in the vehicle input, 0 in the controls panel", "driver input"},
    {MOTOR_METHOD, KeyKind::Int, "-1 in the vehicle input, 0 in the controls panel", "driver input"},
    {FIRST_PLAY, KeyKind::Int, "1", "settings"},
    {QUALITY_LEVEL, KeyKind::Int, "2 in settings, 0 in scene graphics", "settings"},
    {POST_PROCESSING_LEVEL, KeyKind::Int, "2 in settings, 0 in scene graphics", "settings"},
    {LOW_RESOLUTION, KeyKind::Int, "0", "settings"},
    {VOLUME, KeyKind::Float, "1", "settings"},
    {VIBRATION, KeyKind::Int, "1 in settings, 0 in the pickup collector", "settings, pickups"},
    {NOTIFICATIONS, KeyKind::Int, "1", "settings, reminder"},
    {FRAME_RATE_CAP, KeyKind::Int, "60 (0: the display's refresh rate)", "settings"},
    {LANGUAGE, KeyKind::Text, "from the system locale", "settings"},
    {DAILY_REWARDS_PROGRESS, KeyKind::Int, "0", "daily rewards"},
    {LAST_PLAYED_DATE, KeyKind::Text, "the zero date-time text", "daily rewards"},
    {UNCOLLECTED_REWARDS, KeyKind::Int, "0", "daily rewards"},
    {DAILY_SPINS_PREF, KeyKind::Int, "3", "prize wheel"},
    {LAST_PLAYED_DATE_SPINS, KeyKind::Text, "the zero date-time text", "prize wheel"},
}};

}  // namespace ridgeline::keys
