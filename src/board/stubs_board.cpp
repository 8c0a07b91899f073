// TEMPORARY STUB: replaced by the real board implementation.
#include "board/line_shape.h"
#include "board/pattern_board.h"
#include "board/weights.h"
#include "board/zobrist.h"
// Zero-initialised tables and placeholder functions satisfy the board interface; only the make and
// unmake functions change state, one cell of the shared Board at a time.
uint8_t ShapeTable[640];
LineShape lineTable[1 << 18];
int16_t comboTable[2][65536];
uint64_t zobristKeys[20][20][3];
void buildShapeTable() {}
LineShape classifyWindow(uint32_t, int) { return {}; }
void buildLineTable(int) {}
void buildComboTable(int) {}
uint32_t zobristRandom() { return 0; }
void drawZobristKeys() {}
void buildStaticTables() {}
void resetBoard() {}
// Shapes, weight sums and threat sets keep their earlier values; x and y must be valid indices.
void makeMove(int x, int y, int side) { Board.cells[x][y] = side; }
// The side is ignored, since the cell becomes EMPTY whichever stone it held.
void unmakeMove(int x, int y, int) { Board.cells[x][y] = EMPTY; }
void makeMoveLight(int x, int y, int side) { makeMove(x, y, side); }
void unmakeMoveLight(int x, int y, int side) { unmakeMove(x, y, side); }
uint64_t rowBitsUnder(int, int, int, uint64_t) { return 0; }
