// The subcommands of the tickwave program; each registers itself on the command line.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace tickwave {

class SongPlayback;
class SongWatcher;
class ClipWatch;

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
void addParamTableCommand(CLI::App& app);
// events: the note timeline; audition: one note of one instrument.
void addEventsCommand(CLI::App& app);
void addAuditionCommand(CLI::App& app);
// export: a song as a C header for a program built with the tickwave library.
void addExportCommand(CLI::App& app);

// The player with the song at the path (the built-in song for an empty path).
// Returns the exit code; 1 without opening anything when the song is invalid.
int runPlay(const std::string& songPath);

// The player with a playback (and the file it watches, or null, and the watch
// that warns of clipped samples, or null), all kept until the process ends;
// after a range without a loop it plays silence.
int playPlayback(SongPlayback& playback, SongWatcher* watcher, ClipWatch* clips = nullptr);

// The player with an audition's playback, until its range has been heard; or,
// without a sound device (nothing is asked for samples), for as long as the
// range lasts, seconds, after which it says the note was not heard.
int playAudition(SongPlayback& playback, double seconds);

}  // namespace tickwave
