// The body of the plugin state fuzzer, shared by the libFuzzer program and the
// test that replays the inputs it once failed on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tickwave {

// Restores the bytes as the plugin's state, through the plugin core's own
// load path, and renders a block. A state that fails must leave every
// parameter as it was and say why; a state that loads must save to a text
// that loads to the same parameters. Anything else aborts.
void fuzzPluginState(const uint8_t* data, size_t size);

}  // namespace tickwave
