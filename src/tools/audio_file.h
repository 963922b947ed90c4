// The audio files tickwave writes: the type by the file's extension, and the one
// writer every command writes its samples through.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tickwave {

// libsndfile's format for a path ending in .wav, .flac or .ogg (any case);
// nothing for any other ending, which tickwave cannot write.
std::optional<int> audioFileFormat(const std::string& path);

// libsndfile's format of 32-bit float WAV samples.
inline constexpr int floatWavFormat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// "x.mp3: cannot write this type of file; the type follows the extension: .wav, .flac or .ogg"
std::string unwritableAudioFileMessage(const std::string& path);

// A stereo 44,100 Hz audio file being written. Every message names the file and
// is taken while the file is still open; the file is closed on destruction.
class AudioFileWriter {
 public:
  // Opens the file in a libsndfile format; on failure returns nothing with the
  // message in error.
  static std::optional<AudioFileWriter> open(const std::string& path, int format,
                                             std::string& error);
  AudioFileWriter(AudioFileWriter&& other) noexcept;
  AudioFileWriter& operator=(AudioFileWriter&&) = delete;
  ~AudioFileWriter();

  // Appends frames of interleaved left/right samples; false (with error()) when
  // the file takes fewer.
  bool write(const int16_t* samples, int32_t frames);
  bool write(const float* samples, int32_t frames);
  // Closes the file; false (with error()) when it cannot be finished.
  bool finish();
  const std::string& error() const { return error_; }

 private:
  AudioFileWriter(std::string path, SNDFILE* file) : path_(std::move(path)), file_(file) {}
  bool wrote(sf_count_t written, int32_t frames);

  std::string path_;
  SNDFILE* file_;
  std::string error_;
};

}  // namespace tickwave
