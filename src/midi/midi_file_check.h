// A walk over a MIDI file's tracks that finds the meta events too short for
// the values portSMF's reader takes from them.
#pragma once

#include <string>

namespace tickwave {

// False, with a message in error, when a meta event of a fixed size (sequence
// number, channel or port prefix, tempo, SMPTE offset, time or key signature)
// holds fewer bytes than its value: the reader would take them from outside the
// event. Every other fault is left to the reader, which reports it.
bool checkMidiMetaEvents(const std::string& bytes, std::string& error);

}  // namespace tickwave
