// The tickwave program's command line: the tools as subcommands, and the player without one.
#include "tools/command_line.h"

#include <CLI/CLI.hpp>

#include "tools/commands.h"

namespace tickwave {

int runCommandLine(int argc, char** argv, const std::function<int()>& playWithoutCommand) {
  CLI::App app{"tickwave: a sixteen-channel software synthesizer playing its built-in song"};
  // Zero or one subcommand: with none, parsing succeeds and the player runs below; a second
  // subcommand name is a parse error.
  app.require_subcommand(0, 1);
  addRenderCommand(app);
  addInfoCommand(app);
  addLevelsCommand(app);
  addSongTextCommands(app);
  addPlayCommand(app);
#if TICKWAVE_MIDI_IMPORT
  addImportCommand(app);
#endif
  addPresetsCommand(app);
  addParamTableCommand(app);
  addEventsCommand(app);
  addAuditionCommand(app);
  addExportCommand(app);
  // Subcommand callbacks run inside parse and throw CLI::RuntimeError with their exit code;
  // app.exit returns that code, and for help or bad arguments prints the message and returns its
  // code.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  if (app.get_subcommands().empty()) return playWithoutCommand();
  // Reached only after a subcommand whose callback returned without throwing.
  return 0;
}

}  // namespace tickwave
