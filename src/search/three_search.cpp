// Wins by continuous threats of threes and fours, with a table of their own.
#include "search/three_search.h"

#include <cstring>

#include "board/pattern_board.h"
#include "eval/threat_lists.h"
#include "move_sort.h"
#include "rules/forbidden.h"
#include "search/control.h"
#include "search/move_gen.h"
#include "threat/threat_search.h"
#include "threat/threat_table.h"

namespace {

// Levels of one search (attacker and defender moves together), and the
// longest list a level writes: a side's three and four points, or the
// attacker's open-four points and two more with the defender's four points.
constexpr int MAX_LEVEL = 64;
constexpr int LIST_CAPACITY = 2 * MAX_POINTS + 2;
// The attacker tries at most this many threats in one position, the
// strongest first.
constexpr int MAX_ATTACKS_TRIED = 12;

thread_local MoveEntry LevelList[MAX_LEVEL][LIST_CAPACITY];

// One slot per key: what a search from this position proved, or the
// largest number of threats of three with which it proved nothing.
struct ThreeEntry {
  uint64_t key;   // 0: empty
  int16_t dist;   // > 0: the win's length in plies; 0: nothing proven
  int16_t attacks;
  int8_t moveX, moveY;
};
constexpr int TABLE_BITS = 16;
thread_local ThreeEntry Table[1 << TABLE_BITS];
// The clearing generation of the main tables this thread's table belongs to:
// it is emptied with them.
thread_local uint16_t TableFilledIn = 0;

struct Budget {
  uint64_t start;  // the thread's node count when the search began
  uint64_t limit;  // nodes it may add, its searches of fours' among them
  int depth;  // the calling node's depth: level k searches fours at depth - k
  bool exhausted;
};

// Keys of the two roles, so that a position read as the attacker's move and
// as the defender's never share a slot; the rule and board size as well.
uint64_t KeyOf(int side, bool attacker) {
  uint64_t k = Board.positionHash ^ (side == BLACK ? 0x9e3779b97f4a7c15ull : 0xc2b2ae3d27d4eb4full);
  if (attacker) k ^= 0x165667b19e3779f9ull;
  k ^= static_cast<uint64_t>(Rule * 64 + BoardSize) * 0x27d4eb2f165667c5ull;
  return k == 0 ? 1 : k;
}

ThreeEntry* SlotOf(uint64_t key) { return &Table[key & ((1u << TABLE_BITS) - 1)]; }

inline int WinValue(int ply, int dist) { return WIN_SCORE + PLY_BUDGET - ply - dist; }
inline int DistOf(int ply, int value) { return WIN_SCORE + PLY_BUDGET - ply - value; }

// A win found here is stored with its length; a failure only when the search
// below ran to its end, with the threats it was allowed.
void StoreResult(uint64_t key, int ply, int value, int attacks, const Budget& b, Point move) {
  if (value <= 0 && b.exhausted) return;
  ThreeEntry* e = SlotOf(key);
  e->key = key;
  e->dist = static_cast<int16_t>(value > 0 ? DistOf(ply, value) : 0);
  e->attacks = static_cast<int16_t>(attacks);
  e->moveX = static_cast<int8_t>(move.x);
  e->moveY = static_cast<int8_t>(move.y);
}

// The stored answer for this key, when it settles the question: a win, or a
// failure with at least these threats.
bool ProbeResult(uint64_t key, int ply, int attacks, int* value, Point* move) {
  const ThreeEntry* e = SlotOf(key);
  if (e->key != key) return false;
  if (e->dist > 0) {
    *value = WinValue(ply, e->dist);
    *move = {e->moveX, e->moveY};
    return true;
  }
  if (e->attacks >= attacks) {
    *value = 0;
    return true;
  }
  return false;
}

// Counts a position; false when the search must end here.
bool Visit(Budget& b, int level) {
  if (level >= MAX_LEVEL) return false;
  Search.NodeCounter++;
  if ((Search.NodeCounter & 1023) == 0 && SearchLimitReached()) Search.AbortFlag = 1;
  if (Search.AbortFlag) return false;
  if (Search.NodeCounter - b.start > b.limit) {
    b.exhausted = true;
    return false;
  }
  return true;
}

// Keeps the empty points of list[0..n) that side may play, each once.
int KeepPlayable(MoveEntry* list, int n, int side) {
  uint32_t seen[MAX_SIZE] = {};
  int kept = 0;
  for (int i = 0; i < n; i++) {
    const int x = list[i].x, y = list[i].y;
    if (Board.cells[x][y] != EMPTY || (seen[x] >> y & 1u)) continue;
    seen[x] |= 1u << y;
    if (ForbiddenFor(x, y, side)) continue;
    list[kept++] = list[i];
  }
  return kept;
}

int Attack(Budget& b, int level, int attacks, int side, int ply, Point* first);

// The defender (side) answers the attacker's last move. Returns the
// attacker's win value, or 0 when some answer holds.
int Defend(Budget& b, int level, int attacks, int side, int ply) {
  if (!Visit(b, level)) return 0;
  const int attacker = Opponent(side);
  if (ImmediateWin(PLY_BUDGET - ply, side) != 0) return 0;
  MoveEntry* list = LevelList[level];
  int n;
  if (Board.FivePoints[attacker - 1].rows != 0) {
    // A four: its five point is the only answer.
    n = KeepPlayable(list, ListFivePoints(list, attacker), side);
    if (n != 1) return WinValue(ply, 1);
  } else {
    if (Board.OpenFourPoints[attacker - 1].rows == 0) return 0;  // no threat left
    n = ListOpenFourPoints(list, attacker);
    int anchor = -1;
    for (int i = 0; i < n && anchor < 0; i++)
      if (Board.cells[list[i].x][list[i].y] == EMPTY && !ForbiddenFor(list[i].x, list[i].y, attacker)) anchor = i;
    if (anchor < 0) return 0;  // every open four the attacker could make is barred
    const uint64_t key = KeyOf(side, false);
    int known;
    Point unused;
    if (ProbeResult(key, ply, attacks, &known, &unused)) return known;
    if (ThreatSearch(b.depth - level, side, 0, ply) > 0 || Search.AbortFlag) return 0;
    n += ListOpenFourDefences(list + n, attacker, list[anchor].x, list[anchor].y);
    n += ListFourPoints(list + n, side);
    n = KeepPlayable(list, n, side);
    if (n == 0) return WinValue(ply, 3);
    int worst = 0;
    for (int i = 0; i < n; i++) {
      makeMoveLight(list[i].x, list[i].y, side);
      Point f;
      const int v = Attack(b, level + 1, attacks, attacker, ply + 1, &f);
      unmakeMoveLight(list[i].x, list[i].y, side);
      if (Search.AbortFlag) return 0;
      if (v <= 0) {
        StoreResult(key, ply, 0, attacks, b, NO_POINT);
        return 0;
      }
      if (worst == 0 || v < worst) worst = v;
    }
    StoreResult(key, ply, worst, attacks, b, NO_POINT);
    return worst;
  }
  makeMoveLight(list[0].x, list[0].y, side);
  Point f;
  const int v = Attack(b, level + 1, attacks, attacker, ply + 1, &f);
  unmakeMoveLight(list[0].x, list[0].y, side);
  return Search.AbortFlag ? 0 : v;
}

// The attacker (side) to move. Returns its win value or 0, and the win's
// first move in *first.
int Attack(Budget& b, int level, int attacks, int side, int ply, Point* first) {
  *first = NO_POINT;
  if (!Visit(b, level)) return 0;
  const int opp = Opponent(side);
  const int now = ImmediateWin(PLY_BUDGET - ply, side);
  MoveEntry* list = LevelList[level];
  if (now != 0) {
    // The five, or the open four, to play.
    int n = KeepPlayable(list, ListFivePoints(list, side), side);
    if (n == 0) n = KeepPlayable(list, ListOpenFourPoints(list, side), side);
    if (n > 0) *first = {list[0].x, list[0].y};
    return now;
  }
  if (Board.FivePoints[opp - 1].rows != 0) {
    // The defender's four: block it, and the defender answers again.
    const int n = KeepPlayable(list, ListFivePoints(list, opp), side);
    if (n != 1) return 0;
    *first = {list[0].x, list[0].y};
    makeMoveLight(list[0].x, list[0].y, side);
    const int v = Defend(b, level + 1, attacks, opp, ply + 1);
    unmakeMoveLight(list[0].x, list[0].y, side);
    return Search.AbortFlag ? 0 : v;
  }
  const uint64_t key = KeyOf(side, true);
  int known;
  if (ProbeResult(key, ply, attacks, &known, first)) return known;
  const int fours = ThreatSearch(b.depth - level, side, 0, ply);
  if (Search.AbortFlag) return 0;
  if (fours > 0) {
    // The search of fours leaves its first move in its own table; the
    // caller of a win by fours alone plays it from there.
    StoreResult(key, ply, fours, attacks, b, NO_POINT);
    return fours;
  }
  if (attacks <= 0) return 0;
  int n = ListThreePoints(list, side);
  n += ListFourPoints(list + n, side);
  n = KeepPlayable(list, n, side);
  for (int i = 0; i < n; i++) {
    const PointInfo& info = Board.pointInfo[list[i].x][list[i].y];
    list[i].score = -(info.ShapeWeightSum[side - 1] + info.ShapeWeightSum[opp - 1] / 2);
  }
  SortByScore(list, n);
  if (n > MAX_ATTACKS_TRIED) n = MAX_ATTACKS_TRIED;
  for (int i = 0; i < n; i++) {
    const int x = list[i].x, y = list[i].y;
    makeMoveLight(x, y, side);
    const int v = Defend(b, level + 1, attacks - 1, opp, ply + 1);
    unmakeMoveLight(x, y, side);
    if (Search.AbortFlag) return 0;
    if (v > 0) {
      *first = {x, y};
      StoreResult(key, ply, v, attacks, b, *first);
      return v;
    }
  }
  StoreResult(key, ply, 0, attacks, b, NO_POINT);
  return 0;
}

}  // namespace

ThreeSearchResult ThreeSearch(int depth, int side, int attacks, int64_t nodeBudget) {
  if (TableFilledIn != TableEpoch) ClearThreeSearchTable();
  // Deepening by the threats allowed finds the short wins first; what the
  // shallower passes proved or refuted stays in the table for the next.
  Budget b{Search.NodeCounter, static_cast<uint64_t>(nodeBudget), depth, false};
  Point first = NO_POINT;
  for (int a = 1; a <= attacks; a++) {
    const int v = Attack(b, 0, a, side, 0, &first);
    if (v > 0) return {v, first};
    if (b.exhausted || Search.AbortFlag) break;
  }
  return {0, NO_POINT};
}

ThreeSearchResult RootThreeWin(int side, int64_t budget) {
  const ThreeSearchResult t = ThreeSearch(Search.RootDepth, side, ROOT_THREE_ATTACKS, budget);
  if (Search.AbortFlag || t.value <= 0 || !Playable(t.move) || IsBlocked(t.move.x, t.move.y)) return {0, NO_POINT};
  return t;
}

uint64_t ThreeSearchThreadBytes() { return sizeof(Table) + sizeof(LevelList); }

void ClearThreeSearchTable() {
  std::memset(Table, 0, sizeof Table);
  TableFilledIn = TableEpoch;
}
