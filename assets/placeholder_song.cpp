// Writes the placeholder built-in song: a short arpeggio on a saw lead over a
// sine bass, with an echo and some reverb, as a song image on standard output.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "song/param_id.h"

namespace {

using tickwave::ParamId;

struct Event {
  uint8_t data0;
  uint8_t data1;
  int32_t tick;
};

struct Track {
  std::vector<Event> streams[3];  // note on, note off, parameter change
};

void put32(std::vector<uint8_t>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

}  // namespace

int main() {
  tickwave::InstrumentParams blocks[16];
  for (auto& b : blocks) b = tickwave::defaultParams;
  auto set = [&](int c, ParamId id, uint8_t v) { blocks[c][static_cast<int>(id)] = v; };

  // Channel 0: saw lead with a synced echo and reverb.
  set(0, ParamId::Waveform, 1);
  set(0, ParamId::AmpEnvAttack, 10);
  set(0, ParamId::AmpEnvHold, 0);
  set(0, ParamId::AmpEnvSustainTime, 40);
  set(0, ParamId::LowpassCutoff, 60);
  set(0, ParamId::DelayTimeLeft, 3);
  set(0, ParamId::DelayFeedbackLeft, 50);
  set(0, ParamId::ReverbSend, 40);
  set(0, ParamId::ChannelPan, 80);
  // Channel 1: sine bass.
  set(1, ParamId::AmpEnvAttack, 5);
  set(1, ParamId::ChannelGain, 40);

  Track tracks[16];
  const int stepTicks = 90;  // about 130 ms
  const uint8_t arpeggio[8] = {33, 37, 40, 45, 40, 37, 33, 28};
  for (int i = 0; i < 32; ++i) {
    const uint8_t note = arpeggio[i % 8];
    tracks[0].streams[0].push_back({note, 100, i * stepTicks});
    tracks[0].streams[1].push_back({note, 0, i * stepTicks + stepTicks / 2});
  }
  const uint8_t bass[4] = {9, 9, 5, 7};
  for (int i = 0; i < 4; ++i) {
    tracks[1].streams[0].push_back({bass[i], 100, i * 8 * stepTicks});
    tracks[1].streams[1].push_back({bass[i], 0, (i * 8 + 7) * stepTicks});
  }
  // Open the lead's filter halfway through.
  tracks[0].streams[2].push_back({static_cast<uint8_t>(ParamId::LowpassCutoff), 110, 16 * stepTicks});

  std::vector<uint8_t> image;
  for (auto& b : blocks) image.insert(image.end(), b.begin(), b.end());
  const char* names[2] = {"lead", "bass"};
  for (int c = 0; c < 16; ++c) {
    char name[16] = {};
    if (c < 2) std::snprintf(name, sizeof name, "%s", names[c]);
    image.insert(image.end(), name, name + 16);
  }
  for (int kind = 0; kind < 3; ++kind) {
    for (auto& t : tracks) put32(image, static_cast<int32_t>(t.streams[kind].size()));
  }
  for (auto& t : tracks) {
    for (auto& stream : t.streams) {
      for (int j = 0; j < 8; ++j) {
        for (const Event& e : stream) {
          const uint8_t bytes[8] = {e.data0, e.data1, 0, 0,
                                    static_cast<uint8_t>(e.tick), static_cast<uint8_t>(e.tick >> 8),
                                    static_cast<uint8_t>(e.tick >> 16), static_cast<uint8_t>(e.tick >> 24)};
          image.push_back(bytes[j]);
        }
      }
    }
  }
  std::fwrite(image.data(), 1, image.size(), stdout);
  return 0;
}
