// Engine settings set by INFO. Read by the worker while the main thread may
// change them, so every numeric value is an atomic used with relaxed order.
#pragma once
#include <atomic>
#include <cstdint>

// Longest folder text kept (the rest is dropped).
constexpr int FOLDER_MAX_LENGTH = 255;

struct EngineSettings {
  std::atomic<int32_t> timeout_turn{30000};
  std::atomic<int32_t> timeout_match{1000000000};
  std::atomic<int32_t> time_left{1000000000};
  std::atomic<int32_t> max_memory{0};
  std::atomic<int32_t> game_type{1};
  std::atomic<int32_t> max_depth{400};
  std::atomic<int32_t> max_node{2000000000};
  std::atomic<int32_t> caution_factor{1};
  std::atomic<int32_t> hash_size{524288};
  std::atomic<int32_t> show_detail{0};
  std::atomic<int32_t> rule{0};  // the value as sent
  std::atomic<int32_t> thread_num{1};  // search threads, 1..64
  // 0: the staged search; 1: the staged search under the time manager; 2: the
  // principal-variation search. Other values are stored as 0.
  std::atomic<int32_t> search_mode{0};
  char folder[FOLDER_MAX_LENGTH + 1] = {0};  // main thread only
};

inline EngineSettings Settings;

inline int32_t Get(const std::atomic<int32_t>& setting) { return setting.load(std::memory_order_relaxed); }

// The rule the engine plays for a sent value: Renju (2) for 2 or any value
// with bit 4, else standard (1) with bit 1, else freestyle (0).
int EffectiveRule(int32_t sent);

// Handles the argument text of an INFO line. Writes nothing.
void HandleInfo(const char* args);
