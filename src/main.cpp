// pbrain-sorvex: a Gomoku and Renju engine for Gomocup-protocol managers.
#include "shell/protocol.h"

int main() { return RunEngine(); }
