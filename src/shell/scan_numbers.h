// Reading the numbers of a command's arguments: decimal numbers as sscanf's
// "%d" reads them, but a number outside the 32-bit range is refused instead
// of wrapping.
#pragma once
#include <cstdint>

// Returned by ScanNumbers when a number read lies outside the 32-bit range.
constexpr int SCAN_OUT_OF_RANGE = -1;

// Reads text against format as sscanf would, for formats made of "%d"
// conversions, blanks (any run of blanks, none included) and literal
// characters. Stores up to maxCount values in values and returns how many it
// stored, or SCAN_OUT_OF_RANGE as soon as a number does not fit in 32 bits.
int ScanNumbers(const char* text, const char* format, int32_t* values, int maxCount);
