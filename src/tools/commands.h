// The subcommands of the tickwave program; each registers itself on the command line.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace tickwave {

class SongPlayback;
class SongWatcher;

void addRenderCommand(CLI::App& app);
void addInfoCommand(CLI::App& app);
// levels: the levels of the mix and of every channel.
void addLevelsCommand(CLI::App& app);
// compile and decompile: song text to song image and back.
void addSongTextCommands(CLI::App& app);
void addPlayCommand(CLI::App& app);
// import: a MIDI file into a song text.
void addImportCommand(CLI::App& app);
// presets: the preset library, and one preset alone.
void addPresetsCommand(CLI::App& app);
// events: the note timeline; audition: one note of one instrument.
void addEventsCommand(CLI::App& app);
void addAuditionCommand(CLI::App& app);

// The player with the song at the path (the built-in song for an empty path).
// Returns the exit code; 1 without opening anything when the song is invalid.
int runPlay(const std::string& songPath);

// The player with a playback (and the file it watches, or null), both kept
// until the process ends; after a range without a loop it plays silence.
int playPlayback(SongPlayback& playback, SongWatcher* watcher);

}  // namespace tickwave
