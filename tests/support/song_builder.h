// Builds song images in tests: parameter blocks and timed events, laid out as a
// song image with planar event groups.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "song/param_id.h"

namespace tickwave::testing {

// Written by image() as eight bytes: data0, data1, two zero bytes, then the tick little-endian.
struct TestEvent {
  uint8_t data0 = 0;
  uint8_t data1 = 0;
  int32_t tick = 0;
};

class SongBuilder {
 public:
  // Every channel starts from defaultParams, so a test only sets the parameters it cares about.
  SongBuilder() {
    for (auto& block : params_) block = defaultParams;
  }

  SongBuilder& set(int channel, ParamId id, uint8_t value) {
    params_[channel][static_cast<int>(id)] = value;
    return *this;
  }
  // A note from tick on to tick off.
  SongBuilder& note(int track, uint8_t number, int32_t on, int32_t off) {
    streams_[track][0].push_back({number, 0, on});
    streams_[track][1].push_back({number, 0, off});
    return *this;
  }
  SongBuilder& noteOn(int track, uint8_t number, int32_t tick) {
    streams_[track][0].push_back({number, 0, tick});
    return *this;
  }
  SongBuilder& noteOff(int track, uint8_t number, int32_t tick) {
    streams_[track][1].push_back({number, 0, tick});
    return *this;
  }
  SongBuilder& change(int track, ParamId id, uint8_t value, int32_t tick) {
    streams_[track][2].push_back({static_cast<uint8_t>(id), value, tick});
    return *this;
  }
  // Any event of a kind (0 note on, 1 note off, 2 parameter change).
  SongBuilder& event(int track, int kind, uint8_t data0, uint8_t data1, int32_t tick) {
    streams_[track][kind].push_back({data0, data1, tick});
    return *this;
  }
  // Overrides the stored count of one stream (kind 0..2), e.g. to a negative value.
  SongBuilder& count(int track, int kind, int32_t value) {
    countOverride_[track][kind] = value;
    hasOverride_[track][kind] = true;
    return *this;
  }

  // Layout: sixteen parameter blocks, 256 zero bytes of names, the counts table kind by kind (all
  // sixteen note-on counts, then note-off, then change), then each track's streams.
  std::vector<uint8_t> image() const {
    std::vector<uint8_t> out;
    for (const auto& block : params_) out.insert(out.end(), block.begin(), block.end());
    out.resize(out.size() + 16 * 16, 0);  // names
    for (int kind = 0; kind < 3; ++kind) {
      for (int t = 0; t < 16; ++t) put32(out, countOf(t, kind));
    }
    for (int t = 0; t < 16; ++t) {
      for (int kind = 0; kind < 3; ++kind) {
        const auto& events = streams_[t][kind];
        if (countOf(t, kind) <= 0) continue;
        // Planar: byte j of every event, then byte j + 1; three events take 24 bytes, three data0
        // bytes first.
        for (int j = 0; j < 8; ++j) {
          for (const TestEvent& e : events) out.push_back(byteOf(e, j));
        }
      }
    }
    return out;
  }

 private:
  int32_t countOf(int t, int kind) const {
    return hasOverride_[t][kind] ? countOverride_[t][kind]
                                 : static_cast<int32_t>(streams_[t][kind].size());
  }
  static uint8_t byteOf(const TestEvent& e, int j) {
    if (j == 0) return e.data0;
    if (j == 1) return e.data1;
    if (j < 4) return 0;
    // Bytes 4 to 7 are the tick lowest byte first; tick 300 gives 2C 01 00 00.
    return static_cast<uint8_t>(static_cast<uint32_t>(e.tick) >> (8 * (j - 4)));
  }
  // Little-endian through an unsigned cast, so -1 is written FF FF FF FF.
  static void put32(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; ++i)
      out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  }

  std::array<InstrumentParams, 16> params_{};
  // Indexed by track, then kind (0 note on, 1 note off, 2 parameter change).
  std::array<std::array<std::vector<TestEvent>, 3>, 16> streams_{};
  std::array<std::array<int32_t, 3>, 16> countOverride_{};
  std::array<std::array<bool, 3>, 16> hasOverride_{};
};

}  // namespace tickwave::testing
