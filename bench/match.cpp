// match: games between two set-ups of the engine (each its own INFO lines),
// every opening played twice with the sides swapped, under the referee of
// the self-play tests. Prints each game, the running score and at the end
// the score of set-up A with its Elo difference.
// Usage: match PARALLEL TURN_MS "INFO_A" "INFO_B" OPENINGS...
//   INFO_A, INFO_B: INFO settings separated by ';', e.g. "thread_num 4"
//   OPENINGS: file,size,sent_rule,first,count (rule 0 freestyle, 1 standard, 4 Renju)
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/engine_process.h"
#include "support/referee.h"

namespace {

// The moves are offsets from the board centre, Black first. sentRule is the number sent to the
// engines with INFO rule, refRule the referee's constant for the same rule.
struct Opening {
  std::vector<Move> moves;
  int size;
  int sentRule;
  int refRule;
  std::string name;
};

// Points into main's list of openings, which must not grow or move while jobs exist.
struct Job {
  const Opening* opening;
  bool aMovesFirst;  // set-up A has the side to move after the opening
};

enum Result { A_WINS, B_WINS, DRAW };

// Both are set by main before the workers start and only read afterwards, so they need no lock.
int TurnMs = 1000;
std::string InfoOf[2];

// "thread_num 4;max_node 100" gives two INFO lines; empty items, as from a trailing semicolon, are
// dropped.
std::vector<std::string> SplitSettings(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ';'))
    if (!item.empty()) out.push_back("INFO " + item);
  return out;
}

bool StartEngine(EngineProcess& e, const Opening& o, const std::string& info) {
  if (!e.Start()) return false;
  e.SendLine("START " + std::to_string(o.size));
  std::string line;
  if (!e.ReadLine(line, 10000) || line != ENGINE_GREETING) return false;
  if (!e.ReadLine(line, 10000) || line != "OK") return false;
  e.SendLine("INFO rule " + std::to_string(o.sentRule));
  e.SendLine("INFO timeout_turn " + std::to_string(TurnMs));
  e.SendLine("INFO timeout_match 100000000");
  e.SendLine("INFO time_left 100000000");
  // A set-up's own lines follow the common ones, so one that names timeout_turn sends a second
  // value; ReadMove still waits by TurnMs.
  for (const std::string& s : SplitSettings(info)) e.SendLine(s);
  return true;
}

bool ReadMove(EngineProcess& e, Move& m) {
  std::string line;
  for (;;) {
    // The limit holds for each line, not for the whole move: 9000 ms at a TurnMs of 1000.
    if (!e.ReadLine(line, 4 * TurnMs + 5000)) return false;
    if (line.rfind("MESSAGE", 0) == 0) continue;
    return IsMoveLine(line) && std::sscanf(line.c_str(), "%d,%d", &m.x, &m.y) == 2;
  }
}

// Plays one game; a set-up that fails to give a legal move in time loses.
Result PlayGame(const Job& job, int* plies, std::string* note) {
  const Opening& o = *job.opening;
  RefBoard board;
  board.n = o.size;
  std::vector<Move> game;
  // On a 15x15 board c is 7, so the offset 1,-2 becomes the point 8,5.
  const int c = o.size / 2;
  for (const Move& off : o.moves) {
    const Move m{c + off.x, c + off.y};
    board.cell[m.x][m.y] = game.size() % 2 == 0 ? REF_BLACK : REF_WHITE;
    game.push_back(m);
  }
  // engine[0] has the side to move after the opening.
  const int setup[2] = {job.aMovesFirst ? 0 : 1, job.aMovesFirst ? 1 : 0};
  EngineProcess engine[2];
  for (int k = 0; k < 2; k++)
    if (!StartEngine(engine[k], o, InfoOf[setup[k]])) {
      *note = "cannot start";
      // A failed start scores as a draw, not as a loss, and *plies keeps the caller's value.
      return DRAW;
    }
  auto loser = [&](int k) { return setup[k] == 0 ? B_WINS : A_WINS; };
  Result result = DRAW;
  // turn counts moves after the opening, while the colour follows game.size(), so an opening of
  // odd length gives engine[0] White. A full board leaves the result at DRAW.
  for (int turn = 0; static_cast<int>(game.size()) < o.size * o.size; turn++) {
    if (o.refRule == REF_RENJU && game.size() % 2 == 0 && OnlyForbiddenLeft(board)) break;
    const int k = turn % 2;
    EngineProcess& e = engine[k];
    // Each engine's first request carries the whole position, for engine[1] including the move
    // engine[0] has just made. Later requests need only the opponent's last move.
    if (turn < 2) {
      const int own = game.size() % 2 == 0 ? REF_BLACK : REF_WHITE;
      e.SendLine("BOARD");
      for (size_t i = 0; i < game.size(); i++) {
        const int side = i % 2 == 0 ? REF_BLACK : REF_WHITE;
        // The last field is relative to the receiver: 1 for its own stones, 2 for the opponent's.
        e.SendLine(std::to_string(game[i].x) + "," + std::to_string(game[i].y) + "," + (side == own ? "1" : "2"));
      }
      e.SendLine("DONE");
    } else {
      e.SendLine("TURN " + std::to_string(game.back().x) + "," + std::to_string(game.back().y));
    }
    Move m;
    const int side = game.size() % 2 == 0 ? REF_BLACK : REF_WHITE;
    // The order matters: m is set only if ReadMove succeeds, and On must pass before m indexes the
    // cells.
    if (!ReadMove(e, m) || !board.On(m.x, m.y) || board.cell[m.x][m.y] != REF_EMPTY ||
        (o.refRule == REF_RENJU && side == REF_BLACK && board.Forbidden(m.x, m.y))) {
      *note = "bad or missing move by " + std::string(setup[k] == 0 ? "A" : "B") + " after " + GameText(game);
      result = loser(k);
      break;
    }
    board.cell[m.x][m.y] = side;
    game.push_back(m);
    if (board.Wins(m.x, m.y, side, o.refRule)) {
      result = setup[k] == 0 ? A_WINS : B_WINS;
      break;
    }
  }
  *plies = static_cast<int>(game.size());
  for (auto& e : engine) {
    e.SendLine("END");
    e.WaitExit(10000);
  }
  return result;
}

// Elo difference for a score fraction.
double Elo(double score) {
  if (score <= 0) return -999;
  if (score >= 1) return 999;
  // A score of 0.75 gives 400 * log10(3), about +191; 0.5 gives 0. The limits 0 and 1 have no
  // finite value, hence the returns above.
  return -400.0 * std::log10(1.0 / score - 1.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: match PARALLEL TURN_MS INFO_A INFO_B OPENINGS...\n");
    return 2;
  }
  const int parallel = std::atoi(argv[1]);
  TurnMs = std::atoi(argv[2]);
  InfoOf[0] = argv[3];
  InfoOf[1] = argv[4];
  std::vector<Opening> openings;
  for (int i = 5; i < argc; i++) {
    std::string group = argv[i];
    // The fields are then read by >>, so a file name can hold neither commas nor spaces.
    for (char& ch : group)
      if (ch == ',') ch = ' ';
    std::istringstream in(group);
    std::string file;
    int size, rule, first, count;
    if (!(in >> file >> size >> rule >> first >> count)) {
      std::fprintf(stderr, "bad openings %s\n", argv[i]);
      return 2;
    }
    const auto lines = ReadOpeningFile(file);
    // Bit 4 takes precedence over bit 1, so 5 is Renju too.
    const int refRule = (rule & 4) || rule == 2 ? REF_RENJU : (rule & 1) ? REF_STANDARD : REF_FREESTYLE;
    // first counts from 0, and a range running past the end of the file is cut short.
    for (int k = first; k < first + count && k < static_cast<int>(lines.size()); k++)
      openings.push_back({lines[k], size, rule, refRule, file.substr(file.rfind('/') + 1) + ":" + std::to_string(k)});
  }
  std::vector<Job> jobs;
  for (const Opening& o : openings) {
    jobs.push_back({&o, true});
    jobs.push_back({&o, false});
  }
  std::atomic<size_t> next{0};
  std::mutex lock;
  int wins = 0, losses = 0, draws = 0;
  auto worker = [&] {
    // The atomic increment hands each job to one worker; a worker stops at the first index past
    // the end.
    for (size_t j; (j = next++) < jobs.size();) {
      int plies = 0;
      std::string note;
      const Result r = PlayGame(jobs[j], &plies, &note);
      // Taken only after the game, so games run in parallel while the counts and their printed
      // line stay consistent. Lines appear in order of finish, not of j.
      std::lock_guard<std::mutex> guard(lock);
      (r == A_WINS ? wins : r == B_WINS ? losses : draws)++;
      const int n = wins + losses + draws;
      const double score = (wins + 0.5 * draws) / n;
      std::printf("game %zu %s A %s: %s after %d plies %s | A +%d -%d =%d score %.3f elo %+.0f\n", j,
                  jobs[j].opening->name.c_str(), jobs[j].aMovesFirst ? "to move" : "second",
                  r == A_WINS ? "A wins" : r == B_WINS ? "B wins" : "draw", plies, note.c_str(), wins, losses,
                  draws, score, Elo(score));
      std::fflush(stdout);
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < parallel; i++) threads.emplace_back(worker);
  // After the joins the counts can be read without the lock.
  for (auto& t : threads) t.join();
  const int n = wins + losses + draws;
  const double score = n > 0 ? (wins + 0.5 * draws) / n : 0;
  // Standard error of the mean score per game, mapped to Elo around the score.
  double var = 0;
  if (n > 0) {
    // With 6 wins, 2 losses and 2 draws the score is 0.7, var (0.54 + 0.98 + 0.08) / 10 = 0.16 and
    // se about 0.126.
    var = (wins * (1 - score) * (1 - score) + losses * score * score + draws * (0.5 - score) * (0.5 - score)) / n;
  }
  const double se = n > 0 ? std::sqrt(var / n) : 0;
  std::printf("final: games %d  A +%d -%d =%d  score %.3f  elo %+.0f (95%% %+.0f .. %+.0f)\n", n, wins, losses, draws,
              score, Elo(score), Elo(score - 1.96 * se), Elo(score + 1.96 * se));
  return 0;
}
