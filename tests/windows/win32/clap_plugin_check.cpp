// tickwave_clap_plugin_check.exe: the Windows CLAP plugin in a Windows host (under Wine in the
// tests). Plays the first frames of a song image through the plugin, its instruments as the
// plugin's state and its events as MIDI, once per host block plan, and writes each output as
// interleaved 32-bit float frames (little-endian, no header) to OUT-PLAN.f32, for a comparison
// with the Linux `tickwave render --float` of the same song.
// Usage: tickwave_clap_plugin_check PLUGIN.clap SONG.bin FRAMES OUT PLAN...
//   PLAN: a host block size in frames (1 to 8,192), or "random": sizes from 1 to 8,192, a third
//   of them below 71, drawn with a fixed seed.
// Exit code 0 when every plan played; a line on standard error for each failure.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plugin/clap_song_play.h"

namespace {

using namespace tickwave::testing;

constexpr const char* pluginId = "org.tickwave.instrument";
constexpr uint32_t maxBlockFrames = 8'192;

std::vector<uint8_t> readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeFloats(const std::string& path, const std::vector<float>& samples) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written =
      std::fwrite(samples.data(), sizeof(float), samples.size(), file) == samples.size();
  return std::fclose(file) == 0 && written;
}

// One plan in a fresh plugin instance; false (with a line) when anything fails.
bool playPlan(const char* plugin, const std::vector<uint8_t>& image, int64_t frames,
              const std::string& out, const std::string& planName) {
  const BlockPlan plan = planName == "random"
                             ? randomPlan(13)
                             : BlockPlan{static_cast<uint32_t>(std::atoi(planName.c_str()))};
  if (plan.front() < 1 || plan.front() > maxBlockFrames) {
    std::fprintf(stderr, "plan %s: not a block size from 1 to 8192\n", planName.c_str());
    return false;
  }
  ClapHost host(plugin, pluginId);
  if (!host.loaded() || !host.activate(44'100, maxBlockFrames)) {
    std::fprintf(stderr, "%s: the plugin does not load or activate\n", plugin);
    return false;
  }
  const std::vector<float> played = playedInHost(host, image, frames, plan);
  if (played.size() != 2 * static_cast<size_t>(frames)) {
    std::fprintf(stderr, "plan %s: %zu of %lld frames played\n", planName.c_str(),
                 played.size() / 2, static_cast<long long>(frames));
    return false;
  }
  const std::string path = out + "-" + planName + ".f32";
  if (!writeFloats(path, played)) {
    std::fprintf(stderr, "%s: cannot write\n", path.c_str());
    return false;
  }
  std::printf("plan %s: %lld frames played into %s\n", planName.c_str(),
              static_cast<long long>(frames), path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s PLUGIN.clap SONG.bin FRAMES OUT PLAN...\n", argv[0]);
    return 2;
  }
  const std::vector<uint8_t> image = readFile(argv[2]);
  const int64_t frames = std::atoll(argv[3]);
  if (image.empty() || frames <= 0 || !songAsMidi(image, 1)) {
    std::fprintf(stderr, "%s: no song image whose events MIDI can carry, or no frames\n", argv[2]);
    return 2;
  }
  int failures = 0;
  for (int i = 5; i < argc; ++i) failures += !playPlan(argv[1], image, frames, argv[4], argv[i]);
  return failures == 0 ? 0 : 1;
}
