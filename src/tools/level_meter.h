// The levels of a render: sample peak, true peak (tools/true_peak.h), integrated
// loudness (EBU R128, tools/loudness.h), RMS, and the clipped samples with their first positions.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "songtext/song_timing.h"

namespace tickwave {

struct Levels {
  int64_t firstFrame = 0;  // the song frame of the first sample measured
  int64_t frames = 0;
  double samplePeakDb = 0;  // dBFS, full scale 32,768; -inf for silence
  double truePeakDb = 0;    // dBFS of the 4× oversampled signal (EBU R128)
  double loudnessLufs = 0;  // integrated, gated; -inf when all of it is below the gate
  double rmsDb = 0;         // dBFS of the mean square of both sides
  double meanSquare = 0;    // of both sides, full scale 1
  int64_t clipped = 0;      // samples (left and right counted apart) at the 16-bit limits
  std::vector<int64_t> firstClipFrames;  // song frames of the first few, in order
};

// How many clip positions a report names.
inline constexpr size_t reportedClips = 3;

// Measures on a thread of its own, so that a render goes on while the samples
// it wrote are measured; the measuring takes about 6 % of the processor time of
// rendering, most of it the loudness filters (bench/level_meter_bench.cpp).
class LevelMeter {
 public:
  explicit LevelMeter(int64_t firstFrame = 0);
  ~LevelMeter();
  LevelMeter(const LevelMeter&) = delete;
  LevelMeter& operator=(const LevelMeter&) = delete;

  // Interleaved left/right 16-bit samples, in song order; copied.
  void add(const int16_t* samples, int32_t frames);
  // Waits for every sample added so far to be measured.
  Levels levels();

 private:
  struct Measure;
  static constexpr size_t batchFrames = 4'096;
  void measureQueued();
  void handOver();

  std::unique_ptr<Measure> measure_;
  std::vector<int16_t> pending_;  // added, not yet handed to the thread
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<int16_t>> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

// "length 1:05.520, sample peak -0.4 dBFS, true peak +0.1 dBFS, -13.9 LUFS, RMS -17.2 dBFS, 2
// samples clipped (first at bar 16.2.3 (0:28.694))".
std::string describeLevels(const Levels& levels, const SongTiming& timing);

// "2 samples clipped, first at bar 16.2.3 (0:28.694)"; empty when none clipped.
std::string clipWarning(const Levels& levels, const SongTiming& timing);

// Prints "NAME: length ..., sample peak ..." on standard output and, when
// samples clipped, "NAME: warning: N samples clipped, first at ..." on standard error.
void printLevelReport(const std::string& name, const Levels& levels, const SongTiming& timing);

// A level in dB with one decimal and its sign: "+0.1", "-13.9", "-inf".
std::string formatDb(double db);

}  // namespace tickwave
