// Test helper: is a recording made of bit-exact copies of the offline render, in the song's order,
// with only the small breaks a sound server's underruns and clock corrections leave?
// Usage: tickwave_match_pieces RECORDING.raw RENDER.wav MIN_SECONDS JUDGED_FRAMES
//   RECORDING.raw: 16-bit little-endian stereo frames at 44,100 Hz (as parec --raw writes them).
//   JUDGED_FRAMES: how many frames from the recording's start were recorded while the song played
//   (before the quit key); after them the program stops the song and sounds what no render holds.
// Splits the judged sound into pieces, each a bit-exact copy of a stretch of the render, and
// lists them. Passes when
//   - every sounding judged frame lies in a piece: no sample differs from the render;
//   - each piece follows the previous one in the render, never going back (old sound played
//     again), leaving out at most maxSkipFrames, with at most maxGapFrames of silence between;
//   - all that is left out and all the silence between pieces come to at most maxLostShare of the
//     song's span;
//   - the first piece starts at most maxSkipFrames into the song's sound, as after a break;
//   - the pieces span at least MIN_SECONDS of the render, or all of its sound if that is shorter;
//   - the recording ends in a quarter second of silence: the program has ended.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "support/pcm_frames.h"

namespace {

using tickwave::testing::Frames;
using tickwave::testing::readRaw;
using tickwave::testing::readSound;
using tickwave::testing::silentFrame;
constexpr double sampleRate = 44'100.0;
// Frames of sound that identify a place in the render.
constexpr size_t keyFrames = 16;
// A break where the server underran: the silence it played while the program's stream was late,
// and the late data it then dropped. A busy machine can hold the stream up for tens of
// milliseconds; a break as long as the program's looping buffer (250 ms) is not let through.
constexpr size_t maxSkipFrames = 4'410;
constexpr size_t maxGapFrames = 11'025;
constexpr double maxLostShare = 0.05;
// The recording ends with this much silence: the program's stream is gone.
constexpr size_t endSilenceFrames = 11'025;

size_t frameCount(const Frames& f) {
  return f.size() / 2;
}
bool sameFrame(const Frames& a, size_t frameA, const Frames& b, size_t frameB) {
  return a[2 * frameA] == b[2 * frameB] && a[2 * frameA + 1] == b[2 * frameB + 1];
}

// FNV-1a over keyFrames frames from frame on.
uint64_t key(const Frames& f, size_t frame) {
  uint64_t hash = 14'695'981'039'346'656'037u;
  for (size_t i = 2 * frame; i < 2 * (frame + keyFrames); ++i) {
    hash = (hash ^ static_cast<uint16_t>(f[i])) * 1'099'511'628'211u;
  }
  return hash;
}

// Every place in the render where keyFrames frames start that are not all silent.
class RenderIndex {
 public:
  explicit RenderIndex(const Frames& render) {
    for (size_t frame = 0; frame + keyFrames <= frameCount(render); ++frame) {
      bool silent = true;
      for (size_t i = frame; i < frame + keyFrames && silent; ++i) silent = silentFrame(render, i);
      if (!silent) entries_.emplace_back(key(render, frame), frame);
    }
    std::sort(entries_.begin(), entries_.end());
  }

  std::vector<size_t> places(uint64_t hash) const {
    std::vector<size_t> found;
    auto it = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(hash, size_t{0}));
    for (; it != entries_.end() && it->first == hash; ++it) found.push_back(it->second);
    return found;
  }

 private:
  std::vector<std::pair<uint64_t, size_t>> entries_;
};

struct Piece {
  size_t recordStart;
  size_t renderStart;
  size_t length;  // frames
};

double seconds(size_t frames) {
  return static_cast<double>(frames) / sampleRate;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s RECORDING.raw RENDER.wav MIN_SECONDS JUDGED_FRAMES\n", argv[0]);
    return 2;
  }
  Frames recording;
  Frames render;
  if (!readRaw(argv[1], recording)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  if (!readSound(argv[2], render)) {
    std::fprintf(stderr, "cannot read %s as 44,100 Hz stereo\n", argv[2]);
    return 2;
  }
  const double minSeconds = std::atof(argv[3]);
  const size_t recorded = frameCount(recording);
  const size_t judged = std::min(recorded, static_cast<size_t>(std::atol(argv[4])));
  const size_t rendered = frameCount(render);
  const RenderIndex index(render);

  size_t renderFirstSound = 0;
  while (renderFirstSound < rendered && silentFrame(render, renderFirstSound)) ++renderFirstSound;
  size_t renderEnd = rendered;  // just past the render's last sound
  while (renderEnd > renderFirstSound && silentFrame(render, renderEnd - 1)) --renderEnd;
  size_t firstSound = 0;
  while (firstSound < judged && silentFrame(recording, firstSound)) ++firstSound;
  if (renderFirstSound == rendered || firstSound == judged) {
    std::fprintf(stderr, "no sound in %s\n", renderFirstSound == rendered ? argv[2] : argv[1]);
    return 1;
  }

  std::vector<Piece> pieces;
  size_t inNone = 0;  // sounding frames in no piece
  for (size_t frame = firstSound; frame < judged;) {
    if (!pieces.empty()) {
      Piece& last = pieces.back();
      const size_t renderFrame = last.renderStart + last.length;
      if (frame == last.recordStart + last.length && renderFrame < rendered &&
          sameFrame(recording, frame, render, renderFrame)) {
        ++last.length;
        ++frame;
        continue;
      }
    }
    if (silentFrame(recording, frame)) {
      ++frame;
      continue;
    }
    // A new piece: of the places in the render holding the next keyFrames frames, the one that
    // goes on matching longest.
    Piece best{frame, 0, 0};
    if (frame + keyFrames <= judged) {
      for (size_t place : index.places(key(recording, frame))) {
        size_t length = 0;
        while (frame + length < judged && place + length < rendered &&
               sameFrame(recording, frame + length, render, place + length)) {
          ++length;
        }
        if (length > best.length) best = {frame, place, length};
      }
    }
    if (best.length < keyFrames) {
      ++inNone;
      ++frame;
      continue;
    }
    pieces.push_back(best);
    frame += best.length;
  }
  if (pieces.empty()) {
    std::fprintf(stderr, "no stretch of the recording is a copy of the render\n");
    return 1;
  }
  // Where the song's sound has died away, the last piece and the recording are both silent.
  Piece& lastPiece = pieces.back();
  while (lastPiece.length > 0 &&
         silentFrame(recording, lastPiece.recordStart + lastPiece.length - 1)) {
    --lastPiece.length;
  }

  std::printf("first sound at recorded frame %zu (%.3f s); %zu frames judged\n", firstSound,
              seconds(firstSound), judged);
  for (const Piece& p : pieces) {
    std::printf("  recorded %8zu..%8zu = render %8zu..%8zu  (%.3f s)\n", p.recordStart,
                p.recordStart + p.length, p.renderStart, p.renderStart + p.length,
                seconds(p.length));
  }

  bool ok = true;
  auto failure = [&ok](const char* what, auto... values) {
    std::fprintf(stderr, what, values...);
    std::fprintf(stderr, "\n");
    ok = false;
  };
  if (inNone != 0) failure("%zu sounding frames are no copy of the render", inNone);
  size_t skipped = 0;
  size_t gaps = 0;
  for (size_t i = 1; i < pieces.size(); ++i) {
    const Piece& before = pieces[i - 1];
    const Piece& after = pieces[i];
    const size_t beforeEnd = before.renderStart + before.length;
    if (after.renderStart < beforeEnd) {
      failure("piece %zu goes back %zu frames in the render: old sound played again", i,
              beforeEnd - after.renderStart);
      continue;
    }
    const size_t skip = after.renderStart - beforeEnd;
    const size_t gap = after.recordStart - (before.recordStart + before.length);
    if (skip > maxSkipFrames) failure("piece %zu leaves out %zu frames of the render", i, skip);
    if (gap > maxGapFrames) failure("%zu silent frames before piece %zu", gap, i);
    skipped += skip;
    gaps += gap;
  }
  const Piece& first = pieces.front();
  const Piece& last = pieces.back();
  const size_t span = last.renderStart + last.length - first.renderStart;
  std::printf(
      "%zu piece(s): %.3f s of the song, %zu frames of it left out, %zu silent frames "
      "between pieces; starts %.3f s into the song\n",
      pieces.size(), seconds(span), skipped, gaps, seconds(first.renderStart - renderFirstSound));
  if (static_cast<double>(skipped + gaps) > maxLostShare * static_cast<double>(span)) {
    failure("%zu frames left out or silent: more than %.0f%% of the song's %zu", skipped + gaps,
            100 * maxLostShare, span);
  }
  if (first.renderStart < renderFirstSound ||
      first.renderStart - renderFirstSound > maxSkipFrames) {
    failure("the recording starts at render frame %zu; the song's sound starts at %zu",
            first.renderStart, renderFirstSound);
  }
  // A song whose sound ends sooner must be there to its end.
  const double expected = std::min(minSeconds, seconds(renderEnd - renderFirstSound));
  if (seconds(span) < expected) {
    failure("%.3f s of the song recorded; at least %.3f s expected", seconds(span), expected);
  }
  if (last.renderStart + last.length == rendered) {
    failure("the render (%zu frames) is too short for the recording", rendered);
  }
  if (recorded < judged + endSilenceFrames) {
    failure("the recording stops %zu frames after the judged part: its end is missing",
            recorded - judged);
  } else {
    for (size_t frame = recorded - endSilenceFrames; frame < recorded; ++frame) {
      if (!silentFrame(recording, frame)) {
        failure("sound at recorded frame %zu, in the last 0.25 s: the program's sound goes on",
                frame);
        break;
      }
    }
  }
  return ok ? 0 : 1;
}
