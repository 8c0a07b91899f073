// INFO handling: parses "key value" into EngineSettings, and maps the sent
// rule value to the rule the engine plays.
#include "shell/settings.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "shell/protocol.h"
#include "types.h"

int EffectiveRule(int32_t sent) {
  if (sent == RULE_RENJU || (sent & 4) != 0) return 2;
  if ((sent & 1) != 0) return 1;
  return 0;
}

namespace {

// Decimal conversion as strtol does it (leading blanks, optional sign, digits
// up to the first non-digit, 0 without digits), clamped to 32 bits so that an
// oversized value cannot wrap.
constexpr int32_t MAX_THREAD_NUM = 64;

int32_t ToInt32(const char* text) {
  long long v = std::strtoll(text, nullptr, 10);
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  return static_cast<int32_t>(v);
}

struct NumericKey {
  const char* name;
  std::atomic<int32_t> EngineSettings::*member;
};

// Keys in the order they are tested; "folder" comes last and is a string.
constexpr NumericKey NUMERIC_KEYS[] = {
    {"max_memory", &EngineSettings::max_memory},
    {"timeout_match", &EngineSettings::timeout_match},
    {"timeout_turn", &EngineSettings::timeout_turn},
    {"time_left", &EngineSettings::time_left},
    {"game_type", &EngineSettings::game_type},
    {"max_depth", &EngineSettings::max_depth},
    {"max_node", &EngineSettings::max_node},
    {"caution_factor", &EngineSettings::caution_factor},
    {"hash_size", &EngineSettings::hash_size},
    {"show_detail", &EngineSettings::show_detail},
    {"rule", &EngineSettings::rule},
    {"thread_num", &EngineSettings::thread_num},
    {"search_mode", &EngineSettings::search_mode},
};

}  // namespace

void HandleInfo(const char* args) {
  // Every key is tested; none is a prefix of another, so at most one matches.
  for (const NumericKey& key : NUMERIC_KEYS) {
    const char* value = MatchCommand(key.name, args);
    if (value == nullptr) continue;
    int32_t v = ToInt32(value);
    if (key.member == &EngineSettings::hash_size && v <= 0) v = 1;
    if (key.member == &EngineSettings::thread_num) v = v < 1 ? 1 : (v > MAX_THREAD_NUM ? MAX_THREAD_NUM : v);
    if (key.member == &EngineSettings::search_mode) v = v == 1 || v == 2 ? v : 0;
    (Settings.*key.member).store(v, std::memory_order_relaxed);
  }
  if (const char* value = MatchCommand("folder", args)) {
    int i = 0;
    for (; i < FOLDER_MAX_LENGTH && value[i] != '\0'; i++) Settings.folder[i] = value[i];
    Settings.folder[i] = '\0';
  }
}
