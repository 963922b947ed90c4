// Which of a channel's voices a note-on takes.
#include "core/voice_choice.h"

namespace tickwave {

VoiceChoice chooseVoice(int32_t previous, const bool* idle, int count) {
  VoiceChoice choice{-1, 0};
  if (previous != -1 && !idle[previous]) choice.release = previous;
  for (int32_t i = 0; i < count; ++i) {
    if (idle[i]) {
      choice.start = i;
      break;
    }
  }
  return choice;
}

}  // namespace tickwave
