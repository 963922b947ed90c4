// The body of the MIDI stream fuzzer, shared by the libFuzzer program and the
// test that replays the inputs it once failed on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tickwave {

// Feeds the bytes to a fresh engine as the plugin feeds a host's MIDI: each
// chunk opens with a byte whose low two bits give the message's size (1 to 3
// bytes, which follow) or, when 0, end the block: the messages are delivered
// and a block renders. Aborts on a sample that is not finite.
void fuzzMidiStream(const uint8_t* data, size_t size);

}  // namespace tickwave
