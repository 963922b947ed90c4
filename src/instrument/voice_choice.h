// Which of a channel's voices a note-on takes, in both engines.
#pragma once

#include <cstdint>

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

}  // namespace tickwave
