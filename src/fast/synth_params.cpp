// The instrument parameter blocks applied to the engine's channels, group by
// group (apply_param_group.h), and the tables built apart.
#include <algorithm>

#include "core/apply_param_group.h"
#include "fast/synth.h"
#include "fast/wavetable_builder.h"

namespace tickwave {

void Synth::setParameter(int channel, int index, uint8_t value) {
  if (index < 1 || index >= paramCount) return;
  params[channel][index] = value;
  // The byte is stored before the setter runs, since the setter reads its whole group from the
  // block; the setter may also change the channel's reverb send.
  applyParamGroup(paramGroupOf(index), params[channel], channels[channel], reverbSend[channel]);
}

void Synth::buildTablesInto(int channel, const InstrumentParams& block, float* storage) const {
  const Channel& ch = channels[channel];
  float* tables[tableCount];
  for (int k = 0; k < tableCount; ++k)
    tables[k] = storage + (ch.tables[k] - ch.tableStorage.data());
  const OscillatorSettings s = oscillatorSettings(block);
  buildWavetables(tables, ch.tableLengths, s.waveform, s.harmonicWeights);
}

void Synth::loadInstrument(int channel, const InstrumentParams& block, const float* builtTables) {
  params[channel] = block;
  for (int index = 0; index < paramCount; ++index) {
    setParameter(channel, index, params[channel][index]);
  }
  // The setters leave the tables as they are, so the prebuilt tables, wavetableStorage floats,
  // replace the channel's whole storage last.
  std::copy(builtTables, builtTables + wavetableStorage, channels[channel].tableStorage.begin());
}

}  // namespace tickwave
