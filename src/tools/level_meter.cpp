// The levels of a render, measured as its 16-bit samples go by.
#include "tools/level_meter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "compose/song_position.h"
#include "synth/engine_block.h"

namespace tickwave {

namespace {

constexpr double fullScale = 32'768;

double decibels(double factor) {
  return 20 * std::log10(factor);
}

}  // namespace

// The measurement proper, on the meter's thread.
struct LevelMeter::Measure {
  ebur128_state* state = ebur128_init(2, sampleRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
  Levels levels;
  double sumOfSquares = 0;
  int32_t peak = 0;

  ~Measure() { ebur128_destroy(&state); }

  void add(const std::vector<int16_t>& samples) {
    const auto frames = static_cast<int32_t>(samples.size() / 2);
    ebur128_add_frames_short(state, samples.data(), static_cast<size_t>(frames));
    for (int32_t i = 0; i < 2 * frames; ++i) {
      const int32_t s = samples[i];
      peak = std::max(peak, std::abs(s));
      sumOfSquares += static_cast<double>(s) * s;
      if (s == INT16_MAX || s == INT16_MIN) {
        if (levels.firstClipFrames.size() < reportedClips)
          levels.firstClipFrames.push_back(levels.firstFrame + levels.frames + i / 2);
        ++levels.clipped;
      }
    }
    levels.frames += frames;
  }

  Levels result() const {
    Levels out = levels;
    out.samplePeakDb = decibels(peak / fullScale);
    double truePeak = 0;
    for (unsigned side = 0; side < 2; ++side) {
      double sidePeak = 0;
      ebur128_true_peak(state, side, &sidePeak);
      truePeak = std::max(truePeak, sidePeak);
    }
    out.truePeakDb = decibels(truePeak);
    double lufs = -HUGE_VAL;
    if (ebur128_loudness_global(state, &lufs) != EBUR128_SUCCESS) lufs = -HUGE_VAL;
    out.loudnessLufs = lufs;
    const auto samples = static_cast<double>(2 * std::max<int64_t>(1, out.frames));
    out.meanSquare = sumOfSquares / samples / (fullScale * fullScale);
    out.rmsDb = 10 * std::log10(out.meanSquare);
    return out;
  }
};

LevelMeter::LevelMeter(int64_t firstFrame) : measure_(std::make_unique<Measure>()) {
  if (!measure_->state) std::abort();  // only when out of memory
  measure_->levels.firstFrame = firstFrame;
  worker_ = std::thread([this] { measureQueued(); });
}

LevelMeter::~LevelMeter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void LevelMeter::add(const int16_t* samples, int32_t frames) {
  // Handed over in batches of about 0.1 s, so that small blocks cost no more
  // than large ones.
  pending_.insert(pending_.end(), samples, samples + 2 * frames);
  if (pending_.size() >= 2 * batchFrames) handOver();
}

void LevelMeter::handOver() {
  if (pending_.empty()) return;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(pending_));
  }
  pending_.clear();
  changed_.notify_all();
}

void LevelMeter::measureQueued() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    std::vector<int16_t> samples = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    measure_->add(samples);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

Levels LevelMeter::levels() {
  handOver();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
  return measure_->result();
}

std::string formatDb(double db) {
  if (std::isinf(db)) return db < 0 ? "-inf" : "+inf";
  char text[32];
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
  if (levels.clipped == 0) return text + ", nothing clipped";
  return text + ", " + clipCount(levels.clipped) + " (first at " + clipPositions(levels, timing) +
         ")";
}

std::string clipWarning(const Levels& levels, const SongTiming& timing) {
  if (levels.clipped == 0) return "";
  return clipCount(levels.clipped) + ", first at " +
         describeFrame(levels.firstClipFrames.front(), timing);
}

void printLevelReport(const std::string& name, const Levels& levels, const SongTiming& timing) {
  std::printf("%s: %s\n", name.c_str(), describeLevels(levels, timing).c_str());
  const std::string clips = clipWarning(levels, timing);
  if (!clips.empty()) std::fprintf(stderr, "%s: warning: %s\n", name.c_str(), clips.c_str());
}

}  // namespace tickwave
