// The levels of a render, measured as its 16-bit samples go by.
#include "tools/level_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "compose/song_position.h"
#include "core/engine_block.h"
#include "tools/loudness.h"
#include "tools/true_peak.h"

namespace tickwave {

namespace {

// Full scale is 32,768, so a sample of -32,768 is 0 dBFS and +32,767 is just below it.
constexpr double fullScale = 32'768;

// log10(0) is -inf, so silence gives -inf dB and not an error.
double decibels(double factor) {
  return 20 * std::log10(factor);
}

}  // namespace

// The measurement proper, on the meter's thread.
struct LevelMeter::Measure {
  Loudness loudness;
  TruePeak truePeak;
  Levels levels;
  int64_t sumOfSquares = 0;  // exact: a square is at most 2^30, so 2^33 of them fit
  int32_t peak = 0;

  // Runs only on the worker thread, one batch at a time, in the order the batches were queued.
  void add(const std::vector<int16_t>& samples) {
    // Samples are interleaved left/right, so a batch of 8,192 values is 4,096 frames.
    const auto frames = static_cast<int32_t>(samples.size() / 2);
    loudness.add(samples.data(), frames);
    truePeak.add(samples.data(), frames);
    // In integers, so that the loop runs in vector lanes.
    int64_t squares = 0;
    int32_t batchPeak = 0;
    // Widening each sample to int32_t keeps s × s in range: at most 32,768² = 2^30.
    for (const int32_t s : samples) {
      batchPeak = std::max(batchPeak, std::abs(s));
      squares += s * s;
    }
    sumOfSquares += squares;
    peak = std::max(peak, batchPeak);
    // The slower clip scan runs only when the batch reaches 32,767 in magnitude. It counts only
    // exact 32,767 and -32,768, so a batch whose peak is -32,767 is scanned but adds nothing.
    if (batchPeak >= INT16_MAX) countClips(samples);
    levels.frames += frames;
  }

  void countClips(const std::vector<int16_t>& samples) {
    for (size_t i = 0; i < samples.size(); ++i) {
      if (samples[i] != INT16_MAX && samples[i] != INT16_MIN) continue;
      // levels.frames does not yet include this batch, since it grows only after the scan, so the
      // frame is firstFrame + frames before the batch + i / 2. Example: firstFrame 1,000, 8,192
      // earlier frames, and index 5 give frame 9,194. Only the first reportedClips positions are
      // kept, but every clip is counted.
      if (levels.firstClipFrames.size() < reportedClips)
        levels.firstClipFrames.push_back(levels.firstFrame + levels.frames +
                                         static_cast<int64_t>(i / 2));
      ++levels.clipped;
    }
  }

  Levels result() const {
    Levels out = levels;
    out.samplePeakDb = decibels(peak / fullScale);
    out.truePeakDb = decibels(truePeak.peak() / fullScale);
    out.loudnessLufs = loudness.integratedLufs();
    // At least one frame in the divisor, so an empty meter gives a mean square of 0 and an RMS of
    // -inf instead of dividing by zero.
    const auto samples = static_cast<double>(2 * std::max<int64_t>(1, out.frames));
    // Normalized to full scale 1: a steady ±32,768 signal gives exactly 1.
    out.meanSquare = static_cast<double>(sumOfSquares) / samples / (fullScale * fullScale);
    out.rmsDb = 10 * std::log10(out.meanSquare);
    return out;
  }
};

// measure_ is declared before worker_ and made in the initializer, and firstFrame is set before
// the thread starts, so the thread never sees a half-built Measure.
LevelMeter::LevelMeter(int64_t firstFrame) : measure_(std::make_unique<Measure>()) {
  measure_->levels.firstFrame = firstFrame;
  worker_ = std::thread([this] { measureQueued(); });
}

// Setting stopping_ wakes the worker, which returns only once the queue is empty, so queued
// batches are still measured. Samples still in pending_ are never handed over.
LevelMeter::~LevelMeter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

// pending_ is touched without the mutex. add and levels must therefore be called from one thread,
// or one at a time.
void LevelMeter::add(const int16_t* samples, int32_t frames) {
  // Handed over in batches of about 0.1 s, so that small blocks cost no more
  // than large ones.
  pending_.insert(pending_.end(), samples, samples + 2 * frames);
  // Handed over once 2 × 4,096 samples wait, about 0.09 s of audio at 44,100 Hz.
  if (pending_.size() >= 2 * batchFrames) handOver();
}

void LevelMeter::handOver() {
  if (pending_.empty()) return;
  {
    std::lock_guard lock(mutex_);
    // The moved-from vector is valid but unspecified, and the clear below makes it empty again
    // before the next add.
    queue_.push_back(std::move(pending_));
  }
  pending_.clear();
  changed_.notify_all();
}

void LevelMeter::measureQueued() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Sleeps until there is work or the meter is stopping; the predicate guards against spurious
    // wakeups.
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Empty here means stopping, since a non-empty queue is always measured before the thread
    // exits.
    if (queue_.empty()) return;
    std::vector<int16_t> samples = std::move(queue_.front());
    queue_.pop_front();
    // busy_ tells levels that a batch is out of the queue but not yet measured.
    busy_ = true;
    // Measuring happens unlocked, so the render thread can queue batches meanwhile. Only this
    // thread touches measure_ while busy_ is set.
    lock.unlock();
    measure_->add(samples);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

// The partial batch is handed over first, then the caller waits until the queue is empty and
// nothing is in flight. The mutex orders the read of measure_ after the worker's last add.
Levels LevelMeter::levels() {
  handOver();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
  return measure_->result();
}

std::string formatDb(double db) {
  if (std::isinf(db)) return db < 0 ? "-inf" : "+inf";
  char text[32];
  // One decimal with an explicit sign: -13.94 gives "-13.9" and 0.14 gives "+0.1".
  std::snprintf(text, sizeof text, "%+.1f", db);
  return text;
}

namespace {

std::string clipPositions(const Levels& levels, const SongTiming& timing) {
  std::string text;
  for (const int64_t frame : levels.firstClipFrames) {
    if (!text.empty()) text += ", ";
    text += describeFrame(frame, timing);
  }
  return text;
}

std::string clipCount(int64_t count) {
  return std::to_string(count) + (count == 1 ? " sample" : " samples") + " clipped";
}

}  // namespace

std::string describeLevels(const Levels& levels, const SongTiming& timing) {
  std::string text = "length " + formatPreciseTime(static_cast<double>(levels.frames) / sampleRate);
  text += ", sample peak " + formatDb(levels.samplePeakDb) + " dBFS";
  text += ", true peak " + formatDb(levels.truePeakDb) + " dBFS";
  text += ", " + formatDb(levels.loudnessLufs) + " LUFS";
  text += ", RMS " + formatDb(levels.rmsDb) + " dBFS";
  // No positions to list when nothing clipped.
  if (levels.clipped == 0) return text + ", nothing clipped";
  return text + ", " + clipCount(levels.clipped) + " (first at " + clipPositions(levels, timing) +
         ")";
}

// firstClipFrames is never empty when clipped > 0, since the first clip is always recorded, so
// front() is valid.
std::string clipWarning(const Levels& levels, const SongTiming& timing) {
  if (levels.clipped == 0) return "";
  return clipCount(levels.clipped) + ", first at " +
         describeFrame(levels.firstClipFrames.front(), timing);
}

void printLevelReport(const std::string& name, const Levels& levels, const SongTiming& timing) {
  std::printf("%s: %s\n", name.c_str(), describeLevels(levels, timing).c_str());
  const std::string clips = clipWarning(levels, timing);
  // The warning goes to standard error, so it stays out of output that is redirected to a file.
  if (!clips.empty()) std::fprintf(stderr, "%s: warning: %s\n", name.c_str(), clips.c_str());
}

}  // namespace tickwave
