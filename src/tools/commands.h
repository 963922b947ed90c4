// The subcommands of the tickwave program; each registers itself on the command line.
#pragma once

namespace CLI {
class App;
}

namespace tickwave {

void addRenderCommand(CLI::App& app);
void addInfoCommand(CLI::App& app);
// compile and decompile: song text to song image and back.
void addSongTextCommands(CLI::App& app);

}  // namespace tickwave
