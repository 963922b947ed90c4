// The tickwave program: the player, and the tools around it as subcommands.
#include <CLI/CLI.hpp>

#include "tools/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"tickwave: a sixteen-channel software synthesizer playing its built-in song"};
  app.require_subcommand(0, 1);
  tickwave::addRenderCommand(app);
  tickwave::addInfoCommand(app);
  tickwave::addLevelsCommand(app);
  tickwave::addSongTextCommands(app);
  tickwave::addPlayCommand(app);
  tickwave::addImportCommand(app);
  tickwave::addPresetsCommand(app);
  tickwave::addEventsCommand(app);
  tickwave::addAuditionCommand(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  if (app.get_subcommands().empty()) {
    return tickwave::runPlay("");
  }
  return 0;
}
