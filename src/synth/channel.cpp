// One instrument: eight voices, gain, soft clip, two filters and a stereo echo.
#include "synth/channel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "synth/flush_denormal.h"
#include "synth/lane_vectors.h"
#include "synth/numbers.h"

namespace tickwave {

namespace {

// Full-scale level of the soft clipper's input, in engine units.
constexpr float clipScale = 0.00025f;
constexpr float clipCeiling = 2.0f / 3.0f;
// 10 output steps at the converter's scale of 10,000,000.
constexpr float quietLevel = 1e-6f;

// A feedback byte above 127 gives a gain above 1, and such an echo grows without
// end. Its line is held to +-1e30 engine units (10^36 times full scale), so a
// runaway echo stays at full scale instead of overflowing to infinity and then
// poisoning the mix with NaN. No echo with a gain of 1 or less gets near it.
constexpr float echoLimit = 1e30f;

// The line's clamp, written as the comparisons themselves so that it compiles
// to min and max instructions: a NaN passes through, as from std::clamp.
double clampEcho(double fed) {
  const double low = fed < -echoLimit ? -echoLimit : fed;
  return echoLimit < low ? echoLimit : low;
}

// Feedback comb on the panned signal: out[n] = pan * y[n] + g * out[n - L].
float echoStep(EchoLine& line, float pan, float y) {
  const float d = line.buffer[line.position];
  const float panned = toSingle(static_cast<double>(pan) * y);
  const double fed = (static_cast<double>(panned) + d) * line.feedback;
  const float written = flushDenormal(toSingle(clampEcho(fed)));
  line.buffer[line.position] = written;
  line.quietWrites = written == 0 ? line.quietWrites + 1 : 0;
  line.advance();
  return toSingle(static_cast<double>(pan) * y + d);
}

// echoStep over count samples from the line's position on, which must not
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

// One side's echo over the block (y is 0 throughout when null).
void echoBlock(EchoLine& line, float pan, const float* y, float* out) {
  static constexpr float silence[blockFrames] = {};
  if (y == nullptr) y = silence;
  // A silent line without feedback stays silent while its input is finite: it
  // reads +0, and writes (x + 0) * 0 flushed, which is +0 again (flushing turns
  // -0 into +0, so the line never holds a -0). Channels without an echo spend
  // all their time here; only the position moves.
  if (line.feedback == 0 && line.quietWrites >= std::max(line.length, 1) && allFinite(y)) {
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
    return;
  }
  if (line.position >= line.length || line.length < blockFrames) {
    // Short lines read back samples written in the same block.
    for (int i = 0; i < blockFrames; ++i) out[i] = echoStep(line, pan, y[i]);
    return;
  }
  for (int done = 0; done < blockFrames;) {
    const int count = std::min(blockFrames - done, line.length - line.position);
    echoRun(line, pan, y + done, out + done, count);
    done += count;
  }
}

}  // namespace

float softClip(float c) {
  if (c >= 1) return clipCeiling;
  if (c <= -1) return -clipCeiling;
  return toSingle(c - static_cast<double>(c) * c * c / 3);
}

Channel::Channel() {
  filterA.damping = 1.4f;
  filterA.lowPass = 1;
  filterB.damping = 1.4f;
  filterB.lowPass = 1;
  noteVoice.fill(-1);

  // Table k plays around base frequency 55 * 2^k Hz; tables 10 to 15 are empty.
  float baseFrequency = 55.0f;
  float* next = tableStorage.data();
  for (int k = 0; k < tableCount; ++k, baseFrequency = baseFrequency * 2) {
    tableLengths[k] = static_cast<int32_t>(sampleRate / static_cast<double>(baseFrequency));
    tables[k] = next;
    next += 4 * tableLengths[k];
  }
  for (Voice& voice : voices) {
    for (Oscillator& osc : voice.oscillators) {
      for (int k = 0; k < tableCount; ++k) {
        osc.tables[k] = tables[k];
        osc.tableLengths[k] = tableLengths[k];
      }
    }
  }

  filterA.setFrequency(2400);
  filterB.lowPass = 0;
  filterB.setFrequency(0);
}

void Channel::noteOn(int32_t note) {
  const int32_t previous = noteVoice[note];
  if (previous != -1 && voices[previous].ampEnv.stage != EnvelopeStage::Idle) {
    voices[previous].ampEnv.release();
  }
  int32_t chosen = 0;  // with no idle voice, voice 0 is taken over
  for (int32_t i = 0; i < voiceCount; ++i) {
    if (voices[i].ampEnv.stage == EnvelopeStage::Idle) {
      chosen = i;
      break;
    }
  }
  noteVoice[note] = chosen;
  voices[chosen].start(note);
  activityCountdown = activityReset;
}

int Channel::startVoices(OscillatorShared& shared) {
  int count = 0;
  for (Voice& voice : voices) count += voice.startBlock(shared) ? 1 : 0;
  return count;
}

void Channel::finishVoices(OscillatorShared& shared) {
  for (Voice& voice : voices) {
    if (!voice.started) continue;
    voice.finishBlock(shared);
    shared.voiceFilters.add(voice.filter, shared.voiceScratch.data());
  }
}

bool Channel::shapeFilterInput(const VoiceFilterLanes<maxVoiceLanes>& lanes, int firstLane,
                               int count, float* x) {
  // With every voice idle the voice sum is 0, gain and soft clip give exactly 0,
  // and filters at rest keep giving 0: only the echo has anything to do. Most
  // channels spend long stretches like this.
  if (count == 0 && filterA.atRest() && filterB.atRest()) return false;
  if (count == 0) {
    // A silent sum stays +-0 through the (finite) gain and the soft clip, and
    // flushing gives +0: only the ringing filters have anything to do.
    std::fill_n(x, blockFrames, 0.0f);
    return true;
  }
  // The voices are summed in voice order.
  voiceSum.fill(0);
  for (int k = firstLane; k < firstLane + count; ++k) {
    for (int j = 0; j < blockFrames; ++j) voiceSum[j] = voiceSum[j] + lanes.wet[k][j];
  }
  if (distortionMix == 0) {
    // The clipped signal is finite (or NaN with s), so at no mix it adds a
    // zero, which leaves s as it is: the clipper need not run.
    for (int j = 0; j < blockFrames; ++j) {
      x[j] = flushDenormal(toSingle(static_cast<double>(gain) * voiceSum[j]));
    }
    return true;
  }
  // Eight frames at a time, in explicit lanes: the compiler leaves this loop
  // (two divisions a frame) unvectorised.
  using L = Lanes<8>;
  const double wideGain = gain;
  const double wideDrive = drive;
  const double wideMix = distortionMix;
  for (int first = 0; first < blockFrames; first += L::width) {
    L::Floats sum;
    std::memcpy(&sum, voiceSum.data() + first, sizeof sum);
    const L::Floats s = TICKWAVE_NARROW(wideGain * TICKWAVE_WIDEN(sum, L), L);
    const L::Doubles wideS = TICKWAVE_WIDEN(s, L);
    const L::Floats c = TICKWAVE_NARROW(wideDrive * wideS / clipScale, L);
    // softClip, with both sides computed.
    const L::Doubles wideC = TICKWAVE_WIDEN(c, L);
    const L::Floats cubic = TICKWAVE_NARROW(wideC - wideC * wideC * wideC / 3, L);
    const L::Floats ceiling = L::Floats{} + clipCeiling;
    const L::Floats q = c >= 1 ? ceiling : c <= -1 ? -ceiling : cubic;
    // The dry signal at full level, the clipped one brought back to input scale.
    L::Floats mixed =
        TICKWAVE_NARROW(wideS + TICKWAVE_WIDEN(q, L) * static_cast<double>(clipScale) * wideMix, L);
    flushDenormalLanes(mixed);
    std::memcpy(x + first, &mixed, sizeof mixed);
  }
  return true;
}

void Channel::finish(const float* y, float* out) {
  float left[blockFrames];
  float right[blockFrames];
  echoBlock(delayLeft, panLeft, y, left);
  echoBlock(delayRight, panRight, y, right);
  for (int i = 0; i < blockFrames; ++i) {
    out[2 * i] = left[i];
    out[2 * i + 1] = right[i];
  }
  // Only the filtered last frame is tested, before pan and echo.
  if (y == nullptr || std::fabs(y[blockFrames - 1]) <= quietLevel) {
    activityCountdown -= 8;
  } else {
    activityCountdown = activityReset;
  }
}

void Channel::render(OscillatorShared& shared, float* out) {
  shared.oscillatorLanes.clear();
  const int count = startVoices(shared);
  shared.oscillatorLanes.advance(shared.sineTable);
  VoiceFilterLanes<maxVoiceLanes>& lanes = shared.voiceFilters;
  lanes.clear();
  finishVoices(shared);
  lanes.run();
  float x[blockFrames];
  if (!shapeFilterInput(lanes, 0, count, x)) {
    finish(nullptr, out);
    return;
  }
  float y[blockFrames];
  for (int j = 0; j < blockFrames; ++j) {
    y[j] = flushDenormal(filterB.processSample(filterA.processSample(x[j])));
  }
  finish(y, out);
}

}  // namespace tickwave
