// The tickwave program: the player, and the tools around it as subcommands.
#include "tools/command_line.h"
#include "tools/commands.h"

int main(int argc, char** argv) {
  return tickwave::runCommandLine(argc, argv, [] { return tickwave::runPlay(""); });
}
