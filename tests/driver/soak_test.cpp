// Seeded soak: many short engine-against-engine games over the three rules on
// 15x15 and 20x20 boards, from random openings, refereed independently of
// the engine. Every reply must be a legal move on an empty point (under
// Renju never a point forbidden to Black), and the engine's own list of
// forbidden points (sxshowforbid) must match the referee's after every move.
// Now and then a player is handed the whole game again (RESTART and BOARD)
// instead of the last move, so that rebuilt and incrementally kept boards
// meet the same positions. Sanitizer builds and slowed runs play fewer,
// shorter games.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/referee.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

constexpr int REPLY_MS = 20000;

// Runs under a slowed engine (sanitizers, an emulator) are kept short.
bool ShortRun() {
  const char* scale = std::getenv("SORVEX_TIMEOUT_SCALE");
  return SANITIZED || (scale != nullptr && std::atof(scale) > 1.0);
}

struct Stone {
  int x, y;
};

// A small deterministic generator, so that a failing game can be replayed
// from its seed.
struct Random {
  uint64_t state;
  int Below(int n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state >> 33) % static_cast<uint64_t>(n));
  }
};

std::string PointText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

std::string GameText(const std::vector<Stone>& game) {
  std::string text;
  for (const Stone& s : game) text += PointText(s.x, s.y) + " ";
  return text;
}

// The referee's forbidden points in the engine's FORBID format.
std::string ForbidLine(RefBoard& board) {
  std::string line = "FORBID ";
  char point[24];
  for (int x = 0; x < board.n; x++)
    for (int y = 0; y < board.n; y++)
      if (board.cell[x][y] == REF_EMPTY && board.Forbidden(x, y)) {
        std::snprintf(point, sizeof point, "%02d%02d", x, y);
        line += point;
      }
  return line + ".";
}

// The next line that is not analysis; empty when the engine fell silent.
std::string NextReply(EngineProcess& engine) {
  std::string line;
  while (engine.ReadLine(line, REPLY_MS))
    if (!IsAnalysisLine(line)) return line;
  return "";
}

void ExpectNewGame(EngineProcess& engine) {
  EXPECT_EQ(NextReply(engine), ENGINE_GREETING);
  EXPECT_EQ(NextReply(engine), "OK");
}

// The whole game as a BOARD block (sides follow the order of the lines).
void SendBoard(EngineProcess& engine, const std::vector<Stone>& game) {
  engine.SendLine("BOARD");
  for (size_t i = 0; i < game.size(); i++)
    engine.SendLine(PointText(game[i].x, game[i].y) + "," + ((game.size() - i) % 2 == 0 ? "1" : "2"));
  engine.SendLine("done");
}

struct GameSpec {
  int n;
  int sentRule;
  int rule;
  uint64_t seed;
  int maxNode;
  int maxPlies;
};

// Opening: a few random stones near the centre that make no five, and under
// Renju no forbidden Black stone.
std::vector<Stone> RandomOpening(RefBoard& board, Random& random, int rule) {
  std::vector<Stone> game;
  const int stones = 2 + random.Below(4);
  const int c = board.n / 2;
  while (static_cast<int>(game.size()) < stones) {
    const int x = c - 3 + random.Below(7), y = c - 3 + random.Below(7);
    if (board.cell[x][y] != REF_EMPTY) continue;
    const int side = game.size() % 2 == 0 ? REF_BLACK : REF_WHITE;
    if (rule == REF_RENJU && side == REF_BLACK && board.Forbidden(x, y)) continue;
    board.cell[x][y] = side;
    if (board.FiveOrMore(x, y, side)) {
      board.cell[x][y] = REF_EMPTY;
      continue;
    }
    game.push_back({x, y});
  }
  return game;
}

void PlayGame(const GameSpec& g) {
  Random random{g.seed};
  RefBoard board;
  board.n = g.n;
  std::vector<Stone> game = RandomOpening(board, random, g.rule);

  EngineProcess engine[2];  // engine[0] moves first after the opening
  for (EngineProcess& e : engine) {
    ASSERT_TRUE(e.Start());
    e.SendLine("INFO rule " + std::to_string(g.sentRule));
    e.SendLine("INFO max_node " + std::to_string(g.maxNode));
    e.SendLine("INFO timeout_turn 1000");
    e.SendLine("INFO hash_size 16384");
    e.SendLine("START " + std::to_string(g.n));
    ExpectNewGame(e);
  }
  bool started[2] = {false, false};
  const int total = g.n * g.n;
  for (int turn = 0; static_cast<int>(game.size()) < total && turn < g.maxPlies; turn++) {
    SCOPED_TRACE("ply " + std::to_string(game.size()) + " after " + GameText(game));
    EngineProcess& e = engine[turn % 2];
    if (!started[turn % 2] || random.Below(10) == 0) {
      if (started[turn % 2]) {
        e.SendLine("RESTART");
        ExpectNewGame(e);
      }
      SendBoard(e, game);
      started[turn % 2] = true;
    } else {
      e.SendLine("TURN " + PointText(game.back().x, game.back().y));
    }
    const std::string reply = NextReply(e);
    int x = -1, y = -1;
    ASSERT_TRUE(IsMoveLine(reply) && std::sscanf(reply.c_str(), "%d,%d", &x, &y) == 2) << "reply: " << reply;
    ASSERT_TRUE(board.On(x, y)) << reply;
    ASSERT_EQ(board.cell[x][y], REF_EMPTY) << reply;
    const int side = game.size() % 2 == 0 ? REF_BLACK : REF_WHITE;
    if (g.rule == REF_RENJU && side == REF_BLACK) {
      ASSERT_FALSE(board.Forbidden(x, y)) << "forbidden " << reply;
    }
    board.cell[x][y] = side;
    game.push_back({x, y});
    if (g.rule == REF_RENJU) {
      e.SendLine("sxshowforbid");
      ASSERT_EQ(NextReply(e), ForbidLine(board));
    }
    if (board.Wins(x, y, side, g.rule)) break;
  }
  for (EngineProcess& e : engine) {
    e.SendLine("END");
    EXPECT_EQ(e.WaitExit(REPLY_MS), 0);
  }
  std::printf("[ soak     ] rule %d, %dx%d, seed %llu: %zu plies\n", g.sentRule, g.n, g.n,
              static_cast<unsigned long long>(g.seed), game.size());
}

TEST(Soak, SeededGamesOverRulesAndSizes) {
  // Rules as a manager sends them: freestyle, standard, Renju (both codes).
  const struct {
    int sent, rule;
  } rules[] = {{0, REF_FREESTYLE}, {1, REF_STANDARD}, {2, REF_RENJU}, {4, REF_RENJU}};
  const bool shortRun = ShortRun();
  const int gamesPerSetting = shortRun ? 1 : 3;
  const int maxNode = shortRun ? 1 : 12;
  const int maxPlies = shortRun ? 40 : 150;
  uint64_t seed = 20261222;
  for (const auto& r : rules)
    for (int n : {15, 20})
      for (int i = 0; i < gamesPerSetting; i++) {
        const GameSpec g{n, r.sent, r.rule, seed++, maxNode, maxPlies};
        SCOPED_TRACE("rule " + std::to_string(g.sentRule) + ", size " + std::to_string(n) + ", seed " +
                     std::to_string(g.seed));
        PlayGame(g);
        if (HasFatalFailure()) return;
      }
}

}  // namespace
