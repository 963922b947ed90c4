// The tickwave program's command line: the tools as subcommands, and the player without one.
#pragma once

#include <functional>

namespace tickwave {

// Runs the command that the arguments (UTF-8 text) name, or playWithoutCommand when they name
// none; returns the exit code.
int runCommandLine(int argc, char** argv, const std::function<int()>& playWithoutCommand);

}  // namespace tickwave
