// The engine in its plain form: construction, loading, event dispatch and the block renderer.
#include "reference/synth.h"

#include "core/flush_denormal.h"
#include "core/numbers.h"
#include "core/wavetable_layout.h"
#include "reference/channel_mix.h"
#include "reference/wavetables.h"
#include "song/song_image_reader.h"

namespace tickwave::reference {

// Each channel starts from the default block, and every parameter is applied to it, so the channel
// state and wavetables exist before any song is loaded.
Synth::Synth() {
  for (int c = 0; c < channelCount; ++c) {
    params[c] = defaultParams;
    applyAllParams(c);
  }
}

void Synth::loadSong(SongReader& reader) {
  // readSongImage only copies the raw bytes into params; the loop after it runs the setters and
  // rebuilds each channel's wavetables from those bytes.
  readSongImage(reader, params, *sequencer);
  for (int c = 0; c < channelCount; ++c) applyAllParams(c);
}

void Synth::applyAllParams(int channel) {
  for (int index = 0; index < paramCount; ++index) {
    setParameter(channel, index, params[channel][index]);
  }
  // The wavetables are rebuilt last, from the channel's waveform, weights and lengths as they
  // stand after every setter has run.
  Channel& ch = channels[channel];
  float* tables[tableCount];
  for (int k = 0; k < tableCount; ++k) tables[k] = ch.tables[k].data();
  reference::buildWavetables(tables, ch.tableLengths, ch.waveform, ch.harmonicWeights);
}

void Synth::dispatchDueEvents() {
  DueEvent e;
  // nextDueEvent hands out one event per call and returns false while the sequencer is stopped, so
  // this loop drains every event due at the current tick.
  while (sequencer->nextDueEvent(e)) {
    Channel& channel = channels[e.track];
    if (e.kind == EventKind::NoteOn) {
      channel.noteOn(e.data0);
      if (listener.notify) listener.notify(listener.userData, 1, e.track, e.data0);
    } else if (e.kind == EventKind::NoteOff) {
      // Releases whatever the recorded voice plays now, whatever its stage.
      int32_t& voice = channel.noteVoice[e.data0];
      // A value of -1 means no voice is recorded for this note, so a repeated note-off for the
      // same note is ignored.
      if (voice != -1) {
        channel.voices[voice].ampEnv.release();
        voice = -1;
      }
      if (listener.notify) listener.notify(listener.userData, 0, e.track, e.data0);
    } else if (e.kind == EventKind::ParamChange) {
      setParameter(e.track, e.data0, e.data1);
    }
  }
}

const float* Synth::renderBlock() {
  // Events are dispatched before anything renders, so a note-on stored for tick t already sounds
  // in block t.
  dispatchDueEvents();
  master.fill(0);
  reverbBus.fill(0);
  for (int c = 0; c < channelCount; ++c) {
    EngineBlock& out = channelOut[c];
    out.fill(0);
    // channelOut was zeroed just above, so a dormant channel leaves an all-zero block there.
    if (channels[c].activityCountdown < 0) continue;  // dormant: adds nothing
    channels[c].render(out, noiseState);
    // A channel whose bit is clear has still rendered, so its voices keep their state; it is left
    // out of the mix only.
    if ((heardChannels >> c & 1) == 0) continue;
    for (int i = 0; i < 2 * blockFrames; ++i)
      mixSample(out[i], reverbSend[c], reverbBus[i], master[i]);
  }
  // Left and right reverberators, one sample each per frame.
  for (int i = 0; i < 2 * blockFrames; ++i) {
    // The blocks are interleaved, so even indices go to the left reverb and odd indices to the
    // right.
    master[i] = master[i] + reverbs[i % 2].process(reverbBus[i]);
  }
  // The tick advances after every block, even when the sequencer is stopped.
  sequencer->currentTick = sequencer->currentTick + 1;
  return master.data();
}

}  // namespace tickwave::reference
