// The engine as the browser plays it: float samples, notes, levels, position and loop.
#include "web/web_player.h"

#include <algorithm>
#include <cmath>

#include "audio/float_sample.h"
#include "audio/sample_converter.h"
#include "capi/song_length.h"
#include "song/song_reader.h"

namespace tickwave {

WebPlayer::WebPlayer() = default;

std::string WebPlayer::load(const uint8_t* image, size_t size) {
  const std::string problem = checkSongImage(image, size);
  if (!problem.empty()) return "not a song image: " + problem;  // as tickwave words it
  image_.assign(image, image + size);
  loopStart_.reset();
  loopFrom_ = loopTo_ = 0;
  restart();
  length_ = songLength(synth_->sequencer());
  return "";
}

void WebPlayer::restart() {
  synth_ = std::make_unique<Synth>();
  synth_->startSong(image_.data());
  synth_->setHeardChannels(heard_);
  synth_->setNoteListener(NoteListener{&WebPlayer::noteDispatched, this});
  position_ = 0;
  blockIndex_ = 2 * blockFrames;
}

void WebPlayer::noteDispatched(void* player, int isOn, int track, int note) {
  auto& self = *static_cast<WebPlayer*>(player);
  if (self.noteCount_ == maxNotes) return;
  // The listener is called while the block of the engine's current tick renders.
  const double frame = static_cast<double>(self.synth_->tick()) * blockFrames;
  self.notes_[self.noteCount_++] = WebNote{frame, track, note, isOn};
}

void WebPlayer::nextBlock() {
  block_ = synth_->renderBlock();
  blockIndex_ = 0;
  measureLevels();
}

void WebPlayer::measureLevels() {
  for (int c = 0; c < channelCount; ++c) {
    const float* samples = synth_->channelBlock(c);
    float peak = levels_[c];
    for (int i = 0; i < 2 * blockFrames; ++i) {
      const float magnitude = std::fabs(samples[i]);
      peak = magnitude > peak ? magnitude : peak;  // (a select: the loop runs in vector lanes)
    }
    levels_[c] = peak;
  }
}

void WebPlayer::render(float* lr, int32_t frames) {
  renderAs<float, floatSample>(lr, frames);
}

void WebPlayer::renderS16(int16_t* lr, int32_t frames) {
  renderAs<int16_t, convertSample>(lr, frames);
}

template <typename Sample, Sample (*convert)(float)>
void WebPlayer::renderAs(Sample* lr, int32_t frames) {
  if (!synth_) {
    std::fill(lr, lr + 2 * frames, Sample{0});
    return;
  }
  for (int32_t f = 0; f < frames; ++f) {
    if (loopStart_ && position_ == loopTo_) {
      // Back to the copy taken at the loop's block; its first frames were passed over then.
      synth_->restoreState(*loopStart_);
      nextBlock();
      blockIndex_ = loopBlockIndex_;
      position_ = loopFrom_;
    }
    if (blockIndex_ == 2 * blockFrames) nextBlock();
    *lr++ = convert(block_[blockIndex_++]);
    *lr++ = convert(block_[blockIndex_++]);
    ++position_;
  }
}

void WebPlayer::seek(int64_t frame) {
  if (!synth_) return;
  frame = std::max<int64_t>(0, frame);
  if (frame < position_) restart();
  // Blocks wholly before the frame render unheard and unseen; the frame's own block
  // renders (its notes reported) and its first frames are passed over.
  const int64_t frameBlock = frame / blockFrames;
  if (frameBlock >= synth_->tick()) {
    synth_->setNoteListener(NoteListener{});
    while (synth_->tick() < frameBlock) synth_->renderBlock();
    synth_->setNoteListener(NoteListener{&WebPlayer::noteDispatched, this});
    position_ = frameBlock * blockFrames;
    blockIndex_ = 2 * blockFrames;
  }
  while (position_ < frame) {
    if (blockIndex_ == 2 * blockFrames) nextBlock();
    blockIndex_ += 2;
    ++position_;
  }
}

void WebPlayer::setHeardChannels(ChannelMask mask) {
  heard_ = mask;
  if (synth_) synth_->setHeardChannels(mask);
}

void WebPlayer::setLoop(int64_t from, int64_t to) {
  loopStart_.reset();
  if (!synth_ || to <= from) return;
  from = std::max<int64_t>(0, from);
  // The copy is taken where the loop's block starts (a saved state holds whole
  // blocks); then the engine comes back to where it stood.
  const int64_t resume = position_;
  seek(from / blockFrames * blockFrames);
  loopStart_ = std::make_unique<EngineState>(synth_->saveState());
  loopFrom_ = from;
  loopTo_ = to;
  loopBlockIndex_ = static_cast<int32_t>(2 * (from % blockFrames));
  seek(resume);
}

}  // namespace tickwave
