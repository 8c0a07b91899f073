// The protocol command loop: line reader, command matcher and dispatcher.
#pragma once
#include <cstdio>

#include "output.h"

constexpr int LINE_BUFFER_SIZE = 256;
inline char LineBuffer[LINE_BUFFER_SIZE];

// Reads one line from `in` into buf (cut to 255 characters, newline and one
// trailing CR removed). Returns false at end of input.
bool ReadLineFrom(FILE* in, char* buf);
// Reads the next command line from standard input into LineBuffer; ends the
// process with status 0 at end of input.
void ReadCommandLine();

// When set, END and the end of input call it instead of ending the process.
// It must not return: a program that drives the command loop itself (a test
// driver) leaves the loop through it by throwing.
inline void (*EndOfSession)() = nullptr;

// Returns the argument text when `text` begins with `word` (ASCII case
// insensitive), whitespace after the word skipped; nullptr otherwise.
const char* MatchCommand(const char* word, const char* text);

// Whole-string comparison without regard to ASCII case.
bool EqualsIgnoreCase(const char* a, const char* b);

// Handles the line in LineBuffer.
void DispatchCommand();

// Start-up (worker and signals), then read and dispatch lines for ever.
int RunEngine();
