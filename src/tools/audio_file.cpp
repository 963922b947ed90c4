// The audio files tickwave writes: the type by the file's extension, and the one
// writer every command writes its samples through.
#include "tools/audio_file.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/utf8_path.h"
#include "synth/engine_block.h"

namespace tickwave {

std::optional<int> audioFileFormat(const std::string& path) {
  const size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return std::nullopt;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == "wav") return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  if (ext == "flac") return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  if (ext == "ogg") return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  return std::nullopt;
}

std::string unwritableAudioFileMessage(const std::string& path) {
  return path +
         ": cannot write this type of file; the type follows the extension: .wav, .flac or .ogg";
}

namespace {

// libsndfile's sf_open takes the name in the ANSI code page on Windows; its wide form takes any.
SNDFILE* openSoundFile(const std::string& path, SF_INFO& info) {
#ifdef _WIN32
  return sf_wchar_open(utf8Path(path).c_str(), SFM_WRITE, &info);
#else
  return sf_open(path.c_str(), SFM_WRITE, &info);
#endif
}

}  // namespace

std::optional<AudioFileWriter> AudioFileWriter::open(const std::string& path, int format,
                                                     std::string& error) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 2;
  info.format = format;
  SNDFILE* file = openSoundFile(path, info);
  if (!file) {
    error = path + ": " + sf_strerror(nullptr);
    return std::nullopt;
  }
  return AudioFileWriter(path, file);
}

AudioFileWriter::AudioFileWriter(AudioFileWriter&& other) noexcept
    : path_(std::move(other.path_)),
      file_(std::exchange(other.file_, nullptr)),
      error_(std::move(other.error_)) {}

AudioFileWriter::~AudioFileWriter() {
  if (file_) sf_close(file_);
}

bool AudioFileWriter::wrote(sf_count_t written, int32_t frames) {
  if (written == frames) return true;
  // The message is read before the file is closed: a closed file has none.
  error_ = path_ + ": " + sf_strerror(file_);
  sf_close(std::exchange(file_, nullptr));
  return false;
}

bool AudioFileWriter::write(const int16_t* samples, int32_t frames) {
  return file_ && wrote(sf_writef_short(file_, samples, frames), frames);
}

bool AudioFileWriter::write(const float* samples, int32_t frames) {
  return file_ && wrote(sf_writef_float(file_, samples, frames), frames);
}

bool AudioFileWriter::finish() {
  if (!file_) return error_.empty();
  if (sf_close(std::exchange(file_, nullptr)) == 0) return true;
  error_ = path_ + ": cannot finish the file";
  return false;
}

}  // namespace tickwave
