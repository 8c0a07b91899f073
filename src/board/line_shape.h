// Line-shape classification: what a stone on the centre of a nine-cell window
// would make of that line for each side, precomputed for every window code.
#pragma once
#include <cstdint>

struct LineShape {
  int16_t shape[2];      // ShapeCode of BLACK, WHITE
  int16_t freeSpace[2];  // FreeSpace of BLACK, WHITE (0..8)
};

// Five-cell sub-window classification, indexed start + 5 * flags
// (flags: bits 0..4 stones of the side, 0x20 lower end closed, 0x40 upper end closed).
extern uint8_t ShapeTable[640];
void buildShapeTable();

// Classifies one 18-bit window code (cell i in bits 2i, 2i+1; centre is cell 4).
LineShape classifyWindow(uint32_t code, int rule);

// One entry per window code for the rule the tables were last built for.
extern LineShape lineTable[1 << 18];
void buildLineTable(int rule);

// lineTable packed into 16 bits per code for make and unmake (a quarter of
// the size, so it stays in cache): bits 0-3 black shape, 4-7 white shape,
// 8-11 black free space, 12-15 white free space. Built with lineTable.
extern uint16_t packedLineTable[1 << 18];
inline int packedShape(uint16_t e, int s) { return (e >> (4 * s)) & 15; }
inline int packedFreeSpace(uint16_t e, int s) { return (e >> (8 + 4 * s)) & 15; }
