// The body of the plugin state fuzzer: restore, compare, save, restore again.
#include "plugin_state_fuzz_target.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "plugin/plugin_engine.h"

namespace tickwave {

namespace {

using Parameters = std::array<uint8_t, pluginParamCount>;

Parameters parameters(const PluginEngine& engine) {
  Parameters values{};
  for (int i = 0; i < pluginParamCount; ++i) values[i] = engine.parameter(i);
  return values;
}

}  // namespace

void fuzzPluginState(const uint8_t* data, size_t size) {
  // One engine for the run, as a host keeps one plugin through many restores.
  static PluginEngine* const engine = new PluginEngine();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Parameters before = parameters(*engine);
  std::string message;
  if (!engine->setState(text, message)) {
    if (message.empty() || parameters(*engine) != before) std::abort();
    return;
  }
  const Parameters loaded = parameters(*engine);
  if (!engine->setState(engine->state(), message) || parameters(*engine) != loaded) std::abort();
  std::array<float, blockFrames> left{}, right{};
  engine->process(left.data(), right.data(), blockFrames, nullptr, 0);
  for (int i = 0; i < blockFrames; ++i) {
    if (!std::isfinite(left[i]) || !std::isfinite(right[i])) std::abort();
  }
}

}  // namespace tickwave
