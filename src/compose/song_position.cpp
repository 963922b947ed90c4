// Positions on the command line: a bar and beat of a song text, or a time.
#include "compose/song_position.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/engine_block.h"

namespace tickwave {

namespace {

std::string quote(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text);
  quoted.push_back('"');
  return quoted;
}

// Accepts only a whole decimal string of 1 to 12 digits, which keeps the value far below int64
// overflow; "+3" and "12a" fail because from_chars must consume every character, and "-3" fails
// the sign check.
std::optional<int64_t> wholeNumber(std::string_view text) {
  int64_t value = 0;
  if (text.empty() || text.size() > 12) return std::nullopt;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// Digits with at most one point.
std::optional<double> seconds(std::string_view text) {
  // Rejects a leading or trailing point (".5", "5."); the character loop rejects signs, exponents
  // and spaces, and from_chars stopping early rejects a second point as in "1.2.3".
  if (text.empty() || text.size() > 20 || text.front() == '.' || text.back() == '.')
    return std::nullopt;
  for (const char c : text) {
    if ((c < '0' || c > '9') && c != '.') return std::nullopt;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int64_t> timePosition(std::string_view text, std::string& error) {
  // parsePosition calls this only when a colon is present; the minutes are the text before the
  // first colon, and a second colon fails the digit check on the seconds.
  const size_t colon = text.find(':');
  const auto minutes = wholeNumber(text.substr(0, colon));
  const auto rest = seconds(text.substr(colon + 1));
  if (!minutes || !rest) {
    error = quote(text) + " is not a time such as 1:05.5 (minutes:seconds)";
    return std::nullopt;
  }
  // For "1:05.5": minutes 1 and seconds 5.5 give (60 + 5.5) × sampleRate, rounded to the nearest
  // frame.
  return std::llround((static_cast<double>(*minutes) * 60.0 + *rest) * sampleRate);
}

std::optional<int64_t> barPosition(std::string_view text, const SongTiming& timing,
                                   std::string& error) {
  // BAR[.BEAT[.ROW]], each counted from 1.
  std::optional<int64_t> parts[3] = {std::nullopt, 1, 1};
  size_t start = 0;
  bool readable = true;
  for (int i = 0; i < 3 && readable; ++i) {
    const size_t dot = text.find('.', start);
    parts[i] = wholeNumber(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
    readable = parts[i].has_value();
    if (dot == std::string_view::npos) break;
    start = dot + 1;
    readable = readable && i < 2;
  }
  if (!readable) {
    error = quote(text) +
            " is not a position: give a bar such as 13, a bar and beat such as 13.3, a bar, beat "
            "and row such as 13.3.2, or a time such as 1:05.5";
    return std::nullopt;
  }
  // Checked only after the syntax, so malformed text gets the syntax message even for an image
  // without bars.
  if (!timing.hasRows()) {
    error = "a song image has no bars: give the position " + quote(text) +
            " as a time such as 1:05.5 (minutes:seconds)";
    return std::nullopt;
  }
  const int64_t bar = *parts[0], beat = *parts[1], row = *parts[2];
  if (bar < 1 || beat < 1 || beat > timing.beatsPerBar || row < 1 || row > timing.rowsPerBeat()) {
    error = quote(text) + ": bars are counted from 1 and beats from 1 to " +
            std::to_string(timing.beatsPerBar) + ", a beat's rows from 1 to " +
            std::to_string(timing.rowsPerBeat());
    return std::nullopt;
  }
  // Counts rows from the song's start and lets the tempo map turn that row into a tick, then a
  // frame: "13.3.2" is row 12 × rowsPerBar + 2 × rowsPerBeat + 1.
  return timing.tempo.tickAt((bar - 1) * timing.rowsPerBar + (beat - 1) * timing.rowsPerBeat() +
                             row - 1) *
         blockFrames;
}

}  // namespace

std::optional<int64_t> parsePosition(std::string_view text, const SongTiming& timing,
                                     std::string& error) {
  // Any colon selects the time form; everything else is read as a bar.
  if (text.find(':') != std::string_view::npos) return timePosition(text, error);
  return barPosition(text, timing, error);
}

std::string formatTime(double secondsIn) {
  // Minutes are floored and the rest is printed zero-padded to width 5: 65.5 s gives "1:05.50".
  const auto minutes = static_cast<int64_t>(std::floor(secondsIn / 60.0));
  char text[40];
  std::snprintf(text, sizeof text, "%lld:%05.2f", static_cast<long long>(minutes),
                secondsIn - static_cast<double>(minutes) * 60.0);
  return text;
}

std::string formatPreciseTime(double secondsIn) {
  // Rounds to whole milliseconds first, then splits them: 65.5 s is 65500 ms, printed "1:05.500".
  const auto millis = std::llround(secondsIn * 1000);
  char text[40];
  std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", millis / 60'000, millis / 1000 % 60,
                millis % 1000);
  return text;
}

std::string formatBarBeatRow(int64_t tick, const SongTiming& timing) {
  const int64_t row = timing.tempo.rowAt(tick);
  // Floor division, so a negative row falls in the bar before: row -1 with 16 rows per bar gives
  // bar -1 and inBar 15.
  const int64_t bar =
      row >= 0 ? row / timing.rowsPerBar : -((-row + timing.rowsPerBar - 1) / timing.rowsPerBar);
  const int64_t inBar = row - bar * timing.rowsPerBar;
  return std::to_string(bar + 1) + "." + std::to_string(inBar / timing.rowsPerBeat() + 1) + "." +
         std::to_string(inBar % timing.rowsPerBeat() + 1);
}

std::string describeFrame(int64_t frame, const SongTiming& timing) {
  const std::string time = formatPreciseTime(static_cast<double>(frame) / sampleRate);
  if (!timing.hasRows()) return time;
  // The bar is found from the tick that holds the frame, frame / blockFrames.
  return "bar " + formatBarBeatRow(frame / blockFrames, timing) + " (" + time + ")";
}

std::string describeTick(int64_t tick, const SongTiming& timing) {
  std::string text = "tick " + std::to_string(tick);
  if (timing.hasRows()) text += ", bar " + formatBarBeat(timing.barBeatAt(tick));
  return text + ", " + formatTime(static_cast<double>(tick) * blockFrames / sampleRate);
}

}  // namespace tickwave
