// Which of a channel's voices a note-on takes, in both engines.
#pragma once

#include <cstdint>

#include "core/engine_limits.h"

namespace tickwave {

struct VoiceChoice {
  int32_t release;  // the voice the note held, still sounding, to release first; or -1
  int32_t start;    // the voice that starts the note
};

// previous: the voice the note was last given, or -1; idle[i]: voice i's
// amplitude envelope is Idle, for count voices. The note's last voice, if it
// still sounds, is released (it goes on sounding through its release); the
// lowest idle voice starts the note, or voice 0, taken over, when none is idle.
VoiceChoice chooseVoice(int32_t previous, const bool* idle, int count);

// The choice carried out on either engine's channel: its voices (each with an
// amplitude envelope, whose release() it calls, and start(note)) and noteVoice,
// the voice each note was last given.
template <class Channel>
void takeVoiceForNote(Channel& ch, int32_t note) {
  bool idle[voiceCount];
  for (int i = 0; i < voiceCount; ++i) {
    idle[i] = ch.voices[i].ampEnv.stage == decltype(ch.voices[i].ampEnv.stage)::Idle;
  }
  const VoiceChoice choice = chooseVoice(ch.noteVoice[note], idle, voiceCount);
  if (choice.release != -1) ch.voices[choice.release].ampEnv.release();
  ch.noteVoice[note] = choice.start;
  ch.voices[choice.start].start(note);
}

}  // namespace tickwave
