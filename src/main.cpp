// pbrain-sorvex: a Gomoku and Renju engine for Gomocup-protocol managers.
// Built twice from this file: SORVEX_SEARCH_MODE picks the search a program
// starts with (INFO search_mode changes it).
#include "shell/protocol.h"
#include "shell/settings.h"

#ifndef SORVEX_SEARCH_MODE
#define SORVEX_SEARCH_MODE 0
#endif

int main() {
  Settings.search_mode.store(SORVEX_SEARCH_MODE);
  return RunEngine();
}
