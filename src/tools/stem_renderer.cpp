// One pass of a song that gives the mix and every channel's solo at once.
#include "tools/stem_renderer.h"

#include "audio/sample_converter.h"

namespace tickwave {

StemRenderer::StemRenderer(const std::vector<uint8_t>& image, ChannelMask stems, int threads)
    : synth_(std::make_unique<Synth>()), wanted_(stems), solos_(channelCount) {
  synth_->startSong(image.data());
  synth_->setRenderThreads(threads);
}

void StemRenderer::renderBlock() {
  const float* master = synth_->renderBlock();
  for (int i = 0; i < 2 * blockFrames; ++i) mix_[i] = convertSample(master[i]);
  for (int c = 0; c < channelCount; ++c) {
    if ((wanted_ >> c & 1) == 0) continue;
    EngineBlock solo;
    solos_[c].render(*synth_, c, solo);
    for (int i = 0; i < 2 * blockFrames; ++i) stems_[c][i] = convertSample(solo[i]);
  }
}

}  // namespace tickwave
