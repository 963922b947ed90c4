// Builds standard MIDI files byte by byte in tests: tracks of timed messages
// and tempo changes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tickwave::testing {

// Messages are kept per track in the order added; bytes() sorts a copy of each track by tick, so
// calls may come in any tick order, and messages at the same tick keep the order they were added
// in.
class MidiFileBuilder {
 public:
  // division: ticks per quarter note, or the SMPTE form (0x8000 | ...).
  explicit MidiFileBuilder(int division, int format = 1) : division_(division), format_(format) {}

  // A message (channel message or meta event, status byte first) at a MIDI tick.
  MidiFileBuilder& add(int track, int64_t tick, std::vector<uint8_t> bytes) {
    // A track index past the end grows the list, so any skipped track still gets an MTrk chunk
    // holding only the end-of-track event.
    if (tracks_.size() <= static_cast<size_t>(track)) tracks_.resize(track + 1);
    tracks_[track].push_back({tick, std::move(bytes)});
    return *this;
  }
  // Meta event FF 51 03 with a 24-bit big-endian tempo; for example 500000 gives 07 A1 20.
  MidiFileBuilder& tempo(int track, int64_t tick, int microsPerQuarter) {
    return add(
        track, tick,
        {0xFF, 0x51, 3, static_cast<uint8_t>(microsPerQuarter >> 16),
         static_cast<uint8_t>(microsPerQuarter >> 8), static_cast<uint8_t>(microsPerQuarter)});
  }
  // CC 99, 98, 6 and 38 setting a parameter of MIDI channel status & 15.
  MidiFileBuilder& nrpn(int track, int64_t tick, uint8_t status, int index, int value) {
    // All four messages share one tick, and the stable sort in bytes() keeps them in this order;
    // value 300 gives CC 6 = 2 and CC 38 = 44.
    add(track, tick, {status, 99, 0});
    add(track, tick, {status, 98, static_cast<uint8_t>(index)});
    add(track, tick, {status, 6, static_cast<uint8_t>(value >> 7)});
    return add(track, tick, {status, 38, static_cast<uint8_t>(value & 127)});
  }

  std::string bytes() const {
    std::string out = "MThd";
    put32(out, 6);
    put16(out, format_);
    put16(out, static_cast<int>(tracks_.size()));
    put16(out, division_);
    // The track is taken by value, so sorting leaves tracks_ untouched and bytes() can stay const
    // and be called again.
    for (std::vector<Timed> track : tracks_) {
      std::stable_sort(track.begin(), track.end(),
                       [](const Timed& a, const Timed& b) { return a.tick < b.tick; });
      std::string data;
      int64_t last = 0;
      for (const Timed& e : track) {
        // Delta times count from the previous message, the first from tick 0.
        putVariable(data, e.tick - last);
        data.append(e.bytes.begin(), e.bytes.end());
        last = e.tick;
      }
      putVariable(data, 0);
      // End-of-track FF 2F 00 at delta 0; the null is pushed on its own because a literal holding
      // it would be cut short when appended as a C string.
      data += "\xFF\x2F";
      data.push_back('\0');
      out += "MTrk";
      put32(out, static_cast<uint32_t>(data.size()));
      out += data;
    }
    return out;
  }

 private:
  struct Timed {
    int64_t tick;
    std::vector<uint8_t> bytes;
  };
  static void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
  }
  static void put16(std::string& out, int v) {
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
  }
  // Variable-length quantity: seven bits per byte, most significant first, with 0x80 on every byte
  // but the last; 200 gives 81 48.
  static void putVariable(std::string& out, int64_t v) {
    std::string bytes(1, static_cast<char>(v & 0x7F));
    for (v >>= 7; v > 0; v >>= 7) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (v & 0x7F)));
    out += bytes;
  }

  int division_;
  int format_;
  std::vector<std::vector<Timed>> tracks_;
};

}  // namespace tickwave::testing
