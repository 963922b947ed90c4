// Watching a song file: after a save the samples are exactly the edited song's
// from the position reached; a text that does not compile keeps the old song.
#include "compose/song_watcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "compose/song_position.h"
#include "compose_support.h"

namespace tickwave {
namespace {

namespace fs = std::filesystem;
using testing::builtinSongText;
using testing::compileText;
using testing::fullRender;
using testing::slice;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Saves text as an editor would: a new write of the whole file. The file's
// time is moved on should the clock not have moved since the last save.
void save(const fs::path& path, const std::string& text) {
  const auto before = fs::exists(path) ? fs::last_write_time(path) : fs::file_time_type{};
  std::ofstream(path, std::ios::binary) << text;
  if (fs::last_write_time(path) == before)
    fs::last_write_time(path, before + std::chrono::seconds(1));
}

class SongWatcherTest : public ::testing::Test {
 protected:
  fs::path path = fs::temp_directory_path() /
                  ("tickwave-watch-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".twsong");
  void TearDown() override { fs::remove(path); }

  int64_t frameOf(const std::string& position, const SongTiming& timing) {
    std::string error;
    return parsePosition(position, timing, error).value_or(-1);
  }
};

// An edit of the built-in song, made while it plays bar 30.
struct Edit {
  const char* name;
  std::string from;  // text replaced
  std::string to;
  bool changesWhatFollows;  // an early edit may have died away by the position
};

TEST_F(SongWatcherTest, AfterASaveTheSamplesAreTheEditedSongsFromThePositionOn) {
  const std::string original = builtinSongText();
  const testing::CompiledSong song = compileText(original);
  const int64_t from = frameOf("30", song.timing);
  const int64_t at = from + 50'001;
  const std::vector<int16_t> unedited = slice(fullRender(song.image, at + 80'000), at, 80'000);
  const Edit edits[] = {
      {"a note added in bar 2", "track 10", "track 10\n  at bar 2 C-5:2\n  at 0", false},
      {"a note added in bar 31.2, ahead", "track 10", "track 10\n  at bar 31.2 C-5:2\n  at 0",
       true},
      {"a note added in bar 20", "track 10", "track 10\n  at bar 20.3 C-5:2\n  at 0", false},
      {"the kick's gain from bar 20 on", "track 0",
       "track 0\n  at bar 20 set ChannelGain 80\n  at 0", true},
      {"the kick's instrument", "ChannelGain 96", "ChannelGain 90", true},
  };
  for (const Edit& edit : edits) {
    save(path, original);
    SongPlayback playback(song.image, {from, std::nullopt, false}, allChannels, 2);
    SongWatcher watcher(path.string(), playback);
    // Into the song, to a frame inside a block.
    std::vector<int16_t> before(2 * 50'001);
    playback.fill(before.data(), 50'001);
    EXPECT_TRUE(watcher.poll().empty()) << "nothing saved yet";

    const std::string text = replaced(original, edit.from, edit.to);
    save(path, text);
    EXPECT_TRUE(watcher.poll().empty()) << "the switch goes on on its own thread";
    const std::vector<std::string> lines = watcher.finishSwitches();
    ASSERT_EQ(lines.size(), 1u) << edit.name;
    EXPECT_NE(lines[0].find("reloaded, going on at tick "), std::string::npos) << lines[0];

    EXPECT_EQ(playback.frame(), at);
    std::vector<int16_t> after(2 * 80'000);
    playback.fill(after.data(), 80'000);
    const testing::CompiledSong edited = compileText(text);
    ASSERT_FALSE(edited.image.empty());
    const std::vector<int16_t> fresh = fullRender(edited.image, at + 80'000);
    EXPECT_TRUE(after == slice(fresh, at, 80'000)) << edit.name;
    if (edit.changesWhatFollows) {
      EXPECT_TRUE(slice(fresh, at, 80'000) != unedited) << edit.name << ": the edit is heard";
    }
  }
}

TEST_F(SongWatcherTest, ACompileErrorIsShownAndTheOldSongPlaysOn) {
  const std::string original = builtinSongText();
  save(path, original);
  const testing::CompiledSong song = compileText(original);
  const int64_t from = frameOf("60.2", song.timing);
  SongPlayback playback(song.image, {from, std::nullopt, false}, allChannels, 2);
  SongWatcher watcher(path.string(), playback);
  std::vector<int16_t> samples(2 * 120'000);
  playback.fill(samples.data(), 30'000);

  save(path, replaced(original, "ChannelGain 96", "ChannelGain 96 Cutof 3"));
  const std::vector<std::string> lines = watcher.poll();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines[0].find(path.string() + ":"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("unknown parameter \"Cutof\""), std::string::npos) << lines[0];
  EXPECT_NE(lines.back().find("the song plays on unchanged"), std::string::npos);

  EXPECT_TRUE(watcher.finishSwitches().empty()) << "no switch was started";
  playback.fill(samples.data() + 2 * 30'000, 90'000);
  EXPECT_TRUE(samples == slice(fullRender(song.image, from + 120'000), from, 120'000));
}

// The sound plays on while a switch renders, and saves meanwhile are not lost:
// of those, the last is switched to once the one under way is done.
TEST_F(SongWatcherTest, SavesDuringASwitchEndWithTheLastSavedSong) {
  const std::string original = builtinSongText();
  save(path, original);
  const testing::CompiledSong song = compileText(original);
  const int64_t from = frameOf("20", song.timing);
  SongPlayback playback(song.image, {from, std::nullopt, false}, allChannels, 2);
  SongWatcher watcher(path.string(), playback);

  // An edit in bar 2 renders the song again up to bar 20: long enough for
  // the next saves to come while it runs.
  save(path, replaced(original, "track 10", "track 10\n  at bar 2 C-5:2\n  at 0"));
  EXPECT_TRUE(watcher.poll().empty());
  std::vector<int16_t> during(2 * 64);
  for (int i = 0; i < 20; ++i) playback.fill(during.data(), 64);  // the old song plays on
  save(path, replaced(original, "track 10", "track 10\n  at bar 3 C-5:2\n  at 0"));
  std::vector<std::string> lines = watcher.poll();
  const std::string last = replaced(original, "track 10", "track 10\n  at bar 19 E-5:4\n  at 0");
  save(path, last);
  for (const std::string& line : watcher.poll()) lines.push_back(line);
  for (const std::string& line : watcher.finishSwitches()) lines.push_back(line);
  ASSERT_GE(lines.size(), 2u) << "the first switch and the last";
  ASSERT_LE(lines.size(), 3u);
  for (const std::string& line : lines) EXPECT_NE(line.find("reloaded"), std::string::npos) << line;

  const int64_t at = playback.frame();
  EXPECT_GE(at, from + 20 * 64);
  std::vector<int16_t> after(2 * 40'000);
  playback.fill(after.data(), 40'000);
  EXPECT_TRUE(after == slice(fullRender(compileText(last).image, at + 40'000), at, 40'000));
}

TEST_F(SongWatcherTest, WithALoopTheEditedSongGoesOnAtTheLoopStart) {
  const std::string original = builtinSongText();
  save(path, original);
  const testing::CompiledSong song = compileText(original);
  const int64_t from = frameOf("81.2", song.timing);
  const int64_t to = frameOf("82", song.timing);
  SongPlayback playback(song.image, {from, to, true}, allChannels, 2);
  SongWatcher watcher(path.string(), playback);
  std::vector<int16_t> samples(2 * 40'000);
  playback.fill(samples.data(), 40'000);  // into the second lap

  const std::string text = replaced(original, "track 10", "track 10\n  at bar 81.3 C-5:2\n  at 0");
  save(path, text);
  EXPECT_TRUE(watcher.poll().empty());
  ASSERT_EQ(watcher.finishSwitches().size(), 1u);
  EXPECT_EQ(playback.frame(), from);
  const int64_t lap = to - from;
  std::vector<int16_t> after(2 * (lap + 5'000));
  playback.fill(after.data(), static_cast<int32_t>(lap + 5'000));
  const std::vector<int16_t> fresh = fullRender(compileText(text).image, to);
  EXPECT_TRUE(slice(after, 0, lap) == slice(fresh, from, lap));
  EXPECT_TRUE(slice(after, lap, 5'000) == slice(fresh, from, 5'000)) << "and it loops";
}

}  // namespace
}  // namespace tickwave
