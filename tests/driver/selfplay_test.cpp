// Whole games of the real engine against itself under freestyle, standard
// and Renju, run by a small referee with its own rule checker: every move
// must be a well-formed, legal move given in time, and the game must reach
// its end (a winning five or a full board).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/referee.h"

namespace {

constexpr int MOVE_TIMEOUT_MS = 15000;

struct Move {
  int x, y;
};

// The game so far, for failure messages.
std::string GameText(const std::vector<Move>& game) {
  std::string text;
  for (const Move& m : game) text += std::to_string(m.x) + "," + std::to_string(m.y) + " ";
  return text;
}

// Openings: offsets from the centre, "x,y, x,y, ...", Black first.
std::vector<std::vector<Move>> ReadOpenings(const std::string& file) {
  std::vector<std::vector<Move>> openings;
  std::ifstream in(std::string(SORVEX_OPENINGS_DIR) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<Move> moves;
    for (char& c : line)
      if (c == ',') c = ' ';
    std::istringstream words(line);
    int dx, dy;
    while (words >> dx >> dy) moves.push_back({dx, dy});
    if (!moves.empty()) openings.push_back(moves);
  }
  return openings;
}

bool ParseMove(const std::string& line, Move& m) {
  if (!IsMoveLine(line)) return false;
  return std::sscanf(line.c_str(), "%d,%d", &m.x, &m.y) == 2;
}

// Reads lines up to the engine's move; analysis lines are skipped, any other
// line fails the game.
::testing::AssertionResult ReadMove(EngineProcess& engine, Move& m) {
  std::string line;
  for (;;) {
    if (!engine.ReadLine(line, MOVE_TIMEOUT_MS))
      return ::testing::AssertionFailure() << (engine.AtEof() ? "engine ended" : "no move in time");
    if (line.rfind("MESSAGE", 0) == 0) continue;
    if (!ParseMove(line, m)) return ::testing::AssertionFailure() << "malformed line: " << line;
    return ::testing::AssertionSuccess();
  }
}

::testing::AssertionResult StartEngine(EngineProcess& engine, int n, int sentRule) {
  if (!engine.Start()) return ::testing::AssertionFailure() << "cannot start the engine";
  engine.SendLine("START " + std::to_string(n));
  std::string line;
  if (!engine.ReadLine(line, MOVE_TIMEOUT_MS) || line != ENGINE_GREETING)
    return ::testing::AssertionFailure() << "greeting: " << line;
  if (!engine.ReadLine(line, MOVE_TIMEOUT_MS) || line != "OK") return ::testing::AssertionFailure() << "ok: " << line;
  engine.SendLine("INFO rule " + std::to_string(sentRule));
  engine.SendLine("INFO timeout_turn 60");
  engine.SendLine("INFO max_node 150");
  engine.SendLine("INFO timeout_match 1000000");
  return ::testing::AssertionSuccess();
}

enum class Outcome { BLACK_WINS, WHITE_WINS, DRAW };

struct GameSpec {
  int n;
  int sentRule;  // as the manager sends it
  int rule;      // the referee's rule
  const char* openings;
  int index;     // opening line
};

// True when the board has empty points and all of them are forbidden to Black.
bool OnlyForbiddenLeft(RefBoard& board) {
  bool any = false;
  for (int x = 0; x < board.n; x++)
    for (int y = 0; y < board.n; y++) {
      if (board.cell[x][y] != REF_EMPTY) continue;
      if (!board.Forbidden(x, y)) return false;
      any = true;
    }
  return any;
}

// Plays one game; every failure is reported through gtest.
void PlayGame(const GameSpec& g, Outcome* outcome, int* plies) {
  const auto openings = ReadOpenings(g.openings);
  ASSERT_GT(openings.size(), static_cast<size_t>(g.index)) << g.openings;
  RefBoard board;
  board.n = g.n;
  std::vector<Move> game;
  const int c = g.n / 2;
  for (const Move& off : openings[g.index]) {
    const Move m{c + off.x, c + off.y};
    ASSERT_TRUE(board.On(m.x, m.y));
    ASSERT_EQ(board.cell[m.x][m.y], REF_EMPTY);
    board.cell[m.x][m.y] = (game.size() % 2 == 0) ? REF_BLACK : REF_WHITE;
    game.push_back(m);
  }

  EngineProcess engine[2];  // engine[0] moves first after the opening
  for (auto& e : engine) ASSERT_TRUE(StartEngine(e, g.n, g.sentRule));

  // Each engine first gets the whole game so far as a BOARD, in game order.
  auto sendBoard = [&](EngineProcess& e) {
    const int own = (game.size() % 2 == 0) ? REF_BLACK : REF_WHITE;
    e.SendLine("BOARD");
    for (size_t i = 0; i < game.size(); i++) {
      const int side = (i % 2 == 0) ? REF_BLACK : REF_WHITE;
      e.SendLine(std::to_string(game[i].x) + "," + std::to_string(game[i].y) + "," + (side == own ? "1" : "2"));
    }
    e.SendLine("DONE");
  };

  *outcome = Outcome::DRAW;
  const int total = g.n * g.n;
  for (int turn = 0; static_cast<int>(game.size()) < total; turn++) {
    // Black has no legal move when every empty point is forbidden to it: the
    // game ends there (the engine would have to play a forbidden point).
    if (g.rule == REF_RENJU && game.size() % 2 == 0 && OnlyForbiddenLeft(board)) break;
    EngineProcess& e = engine[turn % 2];
    if (turn < 2)
      sendBoard(e);
    else
      e.SendLine("TURN " + std::to_string(game.back().x) + "," + std::to_string(game.back().y));
    Move m;
    ASSERT_TRUE(ReadMove(e, m)) << "ply " << game.size();
    const int side = (game.size() % 2 == 0) ? REF_BLACK : REF_WHITE;
    ASSERT_TRUE(board.On(m.x, m.y)) << m.x << "," << m.y << " at ply " << game.size();
    ASSERT_EQ(board.cell[m.x][m.y], REF_EMPTY) << m.x << "," << m.y << " at ply " << game.size();
    if (g.rule == REF_RENJU && side == REF_BLACK) {
      ASSERT_FALSE(board.Forbidden(m.x, m.y)) << "forbidden " << m.x << "," << m.y << " at ply " << game.size()
                                              << " after " << GameText(game);
    }
    board.cell[m.x][m.y] = side;
    game.push_back(m);
    if (board.Wins(m.x, m.y, side, g.rule)) {
      *outcome = side == REF_BLACK ? Outcome::BLACK_WINS : Outcome::WHITE_WINS;
      break;
    }
  }
  *plies = static_cast<int>(game.size());
  for (auto& e : engine) {
    e.SendLine("END");
    EXPECT_EQ(e.WaitExit(MOVE_TIMEOUT_MS), 0);
  }
}

void PlayGames(const std::vector<GameSpec>& games) {
  for (const GameSpec& g : games) {
    SCOPED_TRACE(std::string(g.openings) + " line " + std::to_string(g.index) + " rule " +
                 std::to_string(g.sentRule));
    Outcome outcome = Outcome::DRAW;
    int plies = 0;
    PlayGame(g, &outcome, &plies);
    const char* result = outcome == Outcome::BLACK_WINS ? "Black wins" : outcome == Outcome::WHITE_WINS ? "White wins" : "draw";
    std::printf("[ game     ] %s line %d rule %d: %s after %d plies\n", g.openings, g.index, g.sentRule, result,
                plies);
  }
}

}  // namespace

TEST(Referee, RuleCheckerCases) {
  RefBoard b;
  // Black (7,3)-(7,6): (7,7) and (7,2) make exact fives; with (7,8) also
  // Black, (7,7) makes six.
  for (int y = 3; y <= 6; y++) b.cell[7][y] = REF_BLACK;
  EXPECT_FALSE(b.Forbidden(7, 7));
  b.cell[7][7] = REF_BLACK;
  EXPECT_TRUE(b.Wins(7, 7, REF_BLACK, REF_RENJU));
  b.cell[7][7] = REF_EMPTY;
  b.cell[7][8] = REF_BLACK;
  EXPECT_TRUE(b.Forbidden(7, 7));  // overline
  b.cell[7][7] = REF_BLACK;
  EXPECT_FALSE(b.Wins(7, 7, REF_BLACK, REF_RENJU));
  EXPECT_FALSE(b.Wins(7, 7, REF_BLACK, REF_STANDARD));
  EXPECT_TRUE(b.Wins(7, 7, REF_BLACK, REF_FREESTYLE));

  // Double three at (7,7): (7,8),(7,9) and (8,7),(9,7).
  RefBoard t;
  t.cell[7][8] = t.cell[7][9] = t.cell[8][7] = t.cell[9][7] = REF_BLACK;
  EXPECT_TRUE(t.Forbidden(7, 7));
  // A White stone closing one three makes it a single three.
  t.cell[7][10] = REF_WHITE;
  t.cell[7][6] = REF_WHITE;
  EXPECT_FALSE(t.Forbidden(7, 7));

  // Double four at (7,7): (7,4),(7,5),(7,6) and (4,7),(5,7),(6,7), ends closed.
  RefBoard f;
  for (int k = 4; k <= 6; k++) f.cell[7][k] = f.cell[k][7] = REF_BLACK;
  f.cell[7][3] = f.cell[3][7] = REF_WHITE;
  EXPECT_TRUE(f.Forbidden(7, 7));

  // Four in one line twice: X.XXX.X with the middle played.
  RefBoard l;
  l.cell[7][1] = l.cell[7][3] = l.cell[7][5] = l.cell[7][7] = REF_BLACK;
  EXPECT_TRUE(l.Forbidden(7, 4));
}

TEST(SelfPlay, Freestyle) {
  PlayGames({{15, 0, REF_FREESTYLE, "freestyle-15x15.txt", 0},
             {15, 0, REF_FREESTYLE, "freestyle-15x15.txt", 17},
             {15, 0, REF_FREESTYLE, "freestyle-15x15.txt", 33},
             {20, 0, REF_FREESTYLE, "freestyle-20x20.txt", 4},
             {20, 0, REF_FREESTYLE, "freestyle-20x20.txt", 1}});
}

TEST(SelfPlay, Standard) {
  PlayGames({{15, 1, REF_STANDARD, "freestyle-15x15.txt", 5},
             {15, 1, REF_STANDARD, "freestyle-15x15.txt", 12},
             {15, 1, REF_STANDARD, "freestyle-15x15.txt", 30},
             {15, 1, REF_STANDARD, "freestyle-15x15.txt", 39}});
}

TEST(SelfPlay, Renju) {
  PlayGames({{15, 4, REF_RENJU, "renju-15x15.txt", 0},
             {15, 4, REF_RENJU, "renju-15x15.txt", 150},
             {15, 4, REF_RENJU, "renju-15x15.txt", 400},
             {15, 4, REF_RENJU, "renju-15x15.txt", 700},
             {15, 4, REF_RENJU, "renju-15x15.txt", 981}});
}
