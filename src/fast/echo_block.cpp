// A channel's echo, one side, over a block: the fast form of reference::echoStep.
#include "fast/echo_block.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/engine_block.h"
#include "core/flush_denormal.h"
#include "core/numbers.h"
#include "fast/lane_vectors.h"

namespace tickwave {

namespace {

// One sample of the echo, for lines that read back within the block what it
// wrote: the plain step, with the count of quiet writes the silent-line skip
// reads.
float echoSample(EchoLine& line, float pan, float y) {
  const float d = line.buffer[line.position];
  const float panned = toSingle(static_cast<double>(pan) * y);
  const double fed = (static_cast<double>(panned) + d) * line.feedback;
  const float written = flushDenormal(toSingle(clampEcho(fed)));
  line.buffer[line.position] = written;
  line.quietWrites = written == 0 ? line.quietWrites + 1 : 0;
  line.advance();
  return toSingle(static_cast<double>(pan) * y + d);
}

// The echo over count samples from the line's position on, which must not
// reach its length: no sample written here is read here, so the samples are
// independent and run eight at a time in explicit lanes (the compiler leaves
// the plain loop unvectorised), the last few one at a time.
void echoRun(EchoLine& line, float pan, const float* y, float* out, int count) {
  float* buffer = line.buffer.data() + line.position;
  const double widePan = pan;
  const double feedback = line.feedback;
  using L = Lanes<8>;
  int i = 0;
  for (; i + L::width <= count; i += L::width) {
    L::Floats d;
    L::Floats in;
    std::memcpy(&d, buffer + i, sizeof d);
    std::memcpy(&in, y + i, sizeof in);
    const L::Doubles wideD = TICKWAVE_WIDEN(d, L);
    const L::Doubles wideIn = TICKWAVE_WIDEN(in, L);
    const L::Floats panned = TICKWAVE_NARROW(widePan * wideIn, L);
    const L::Doubles fed = (TICKWAVE_WIDEN(panned, L) + wideD) * feedback;
    // clampEcho, lane by lane.
    const L::Doubles low = fed < -echoLimit ? L::Doubles{} - echoLimit : fed;
    L::Floats written = TICKWAVE_NARROW(echoLimit < low ? L::Doubles{} + echoLimit : low, L);
    flushDenormalLanes(written);
    std::memcpy(buffer + i, &written, sizeof written);
    const L::Floats heard = TICKWAVE_NARROW(widePan * wideIn + wideD, L);
    std::memcpy(out + i, &heard, sizeof heard);
  }
  for (; i < count; ++i) {
    const float d = buffer[i];
    const float panned = toSingle(widePan * y[i]);
    buffer[i] = flushDenormal(toSingle(clampEcho((static_cast<double>(panned) + d) * feedback)));
    out[i] = toSingle(widePan * y[i] + d);
  }
  int32_t quiet = 0;
  while (quiet < count && buffer[count - 1 - quiet] == 0) ++quiet;
  line.quietWrites = quiet == count ? line.quietWrites + count : quiet;
  line.position += count;
  if (line.position >= line.length) line.position = 0;
}

bool allFinite(const float* y) {
  // A float is infinite or NaN when its exponent bits are all set. Every sample
  // is tested (no early exit), so the loop runs several at a time.
  uint32_t nonFinite = 0;
  for (int i = 0; i < blockFrames; ++i) {
    nonFinite |= (std::bit_cast<uint32_t>(y[i]) & 0x7f800000u) == 0x7f800000u ? 1u : 0u;
  }
  return nonFinite == 0;
}

// Shortcut, the silent-line skip: a line without feedback whose last length
// of writes were all 0 holds only +0 and stays so while its input is finite:
// it reads +0, and writes (x + 0) * 0 flushed, which is +0 again (flushing
// turns -0 into +0, so the line never holds a -0). Then out = pan * y + 0 and
// only the position moves. Channels without an echo spend all their time here.
// False, with nothing done, where the skip does not hold.
bool echoSilentLineSkip(EchoLine& line, float pan, const float* y, float* out) {
  if (line.feedback != 0 || line.quietWrites < std::max(line.length, 1) || !allFinite(y)) {
    return false;
  }
  using L = Lanes<8>;
  const double widePan = pan;
  for (int i = 0; i < blockFrames; i += L::width) {
    L::Floats in;
    std::memcpy(&in, y + i, sizeof in);
    const L::Floats heard = TICKWAVE_NARROW(widePan * TICKWAVE_WIDEN(in, L) + 0.0, L);
    std::memcpy(out + i, &heard, sizeof heard);
  }
  line.advanceBy(blockFrames);
  line.quietWrites += blockFrames;
  return true;
}

}  // namespace

void echoBlock(EchoLine& line, float pan, const float* y, float* out) {
  static constexpr float silence[blockFrames] = {};
  if (y == nullptr) y = silence;
  if (echoSilentLineSkip(line, pan, y, out)) return;
  if (line.position >= line.length || line.length < blockFrames) {
    // Short lines read back samples written in the same block.
    for (int i = 0; i < blockFrames; ++i) out[i] = echoSample(line, pan, y[i]);
    return;
  }
  for (int done = 0; done < blockFrames;) {
    const int count = std::min(blockFrames - done, line.length - line.position);
    echoRun(line, pan, y + done, out + done, count);
    done += count;
  }
}

}  // namespace tickwave
