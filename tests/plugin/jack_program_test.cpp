// The built JACK program, tickwave-instrument, against a real JACK server (jackd with the dummy
// driver, 44,100 Hz, 256-frame periods, synchronous): a client of the test sends it a song's MIDI
// and another records its output; the recording equals the renderer's.
//
// Alignment: the sender starts JACK's transport at frame 0 and sends each message in the period
// whose transport frames hold the message's song frame; the recorder stores each period at its
// transport frame. So recorded frame k is song frame k, with no search for the first sound. The
// program runs some periods before the transport starts; as they are whole periods of 256 frames,
// the song's events fall on its 64-frame tick grid either way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/transport.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "plugin/host_songs.h"
#include "song/param_id.h"
#include "support/song_builder.h"

extern char** environ;

namespace tickwave {
namespace {

using namespace std::chrono_literals;

// A program run for the test's length, its output sent to a file: ended (SIGTERM, then waited
// for) when the test ends.
class Child {
 public:
  Child(std::vector<std::string> args, const std::string& log) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
};

// Tries until it holds or the time is up.
template <typename Condition>
bool within(std::chrono::milliseconds time, Condition condition) {
  const auto end = std::chrono::steady_clock::now() + time;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

jack_client_t* openClient(const char* name, const std::string& server) {
  jack_status_t status{};
  return jack_client_open(name, static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                          &status, server.c_str());
}

// Sends the messages in the periods of the transport frames that hold them.
struct Sender {
  jack_client_t* client = nullptr;
  jack_port_t* port = nullptr;
  const std::vector<testing::MidiAtFrame>* midi = nullptr;
  size_t next = 0;

  static int process(jack_nframes_t frames, void* self) {
    auto* s = static_cast<Sender*>(self);
    void* buffer = jack_port_get_buffer(s->port, frames);
    jack_midi_clear_buffer(buffer);
    jack_position_t position;
    if (jack_transport_query(s->client, &position) != JackTransportRolling) return 0;
    const int64_t start = position.frame;
    for (; s->next < s->midi->size() && (*s->midi)[s->next].frame < start + frames; ++s->next) {
      const testing::MidiAtFrame& m = (*s->midi)[s->next];
      const auto offset = static_cast<jack_nframes_t>(std::max<int64_t>(m.frame - start, 0));
      jack_midi_event_write(buffer, offset, m.bytes, 3);
    }
    return 0;
  }
};

// Stores the program's output at its transport frames, up to the song's length.
struct Recorder {
  jack_client_t* client = nullptr;
  jack_port_t* ports[2] = {};
  std::vector<float> frames;  // interleaved
  std::atomic<int64_t> recorded{0};

  static int process(jack_nframes_t n, void* self) {
    auto* r = static_cast<Recorder*>(self);
    jack_position_t position;
    if (jack_transport_query(r->client, &position) != JackTransportRolling) return 0;
    const auto* left = static_cast<const float*>(jack_port_get_buffer(r->ports[0], n));
    const auto* right = static_cast<const float*>(jack_port_get_buffer(r->ports[1], n));
    const int64_t length = static_cast<int64_t>(r->frames.size() / 2);
    for (jack_nframes_t f = 0; f < n && position.frame + f < length; ++f) {
      r->frames[2 * (position.frame + f)] = left[f];
      r->frames[2 * (position.frame + f) + 1] = right[f];
    }
    r->recorded.store(std::min<int64_t>(position.frame + n, length));
    return 0;
  }
};

TEST(JackProgram, PlaysASongSentAsMidiAsTheRenderer) {
  testing::SongBuilder song;
  song.change(0, ParamId::LowpassCutoff, 60, 0)
      .change(1, ParamId::ChannelPan, 20, 0)
      .note(0, 45, 0, 300)
      .note(1, 57, 100, 600)
      .note(2, 64, 350, 900)
      .change(0, ParamId::LowpassCutoff, 90, 320)
      .note(0, 52, 333, 700);
  const std::vector<uint8_t> image = song.image();
  const int64_t length = 1'000 * 64;
  const auto midi = testing::songAsMidi(image, length / 64);
  ASSERT_TRUE(midi);

  const std::string server = "tickwave-test-" + std::to_string(getpid());
  const std::string logs = ::testing::TempDir();
  Child jackd({"jackd", "--no-realtime", "--sync", "--name", server, "-d", "dummy", "--rate",
               "44100", "--period", "256"},
              logs + "jackd.log");
  jack_client_t* senderClient = nullptr;
  ASSERT_TRUE(within(
      10s, [&] { return (senderClient = openClient("tickwave-test-sender", server)) != nullptr; }))
      << "no JACK server; see " << logs << "jackd.log";
  jack_client_t* recorderClient = openClient("tickwave-test-recorder", server);
  ASSERT_NE(recorderClient, nullptr);
  jack_transport_stop(senderClient);
  jack_transport_locate(senderClient, 0);

  setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
  // No display, as on a rack server or in a session started over ssh: the editor cannot open,
  // and the program plays all the same (the editor's own test runs it on a display).
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  Child program({TICKWAVE_JACK_PROGRAM}, logs + "tickwave-instrument.log");
  ASSERT_TRUE(within(10s,
                     [&] {
                       return jack_port_by_name(senderClient, "tickwave:events-in") != nullptr &&
                              jack_port_by_name(senderClient, "tickwave:audio_out_2") != nullptr;
                     }))
      << "the program made no ports; see " << logs << "tickwave-instrument.log";

  Sender sender{
      senderClient,
      jack_port_register(senderClient, "midi", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0),
      &*midi};
  Recorder recorder;
  recorder.client = recorderClient;
  recorder.frames.assign(2 * static_cast<size_t>(length), -1.0f);
  recorder.ports[0] =
      jack_port_register(recorderClient, "left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  recorder.ports[1] =
      jack_port_register(recorderClient, "right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  jack_set_process_callback(senderClient, Sender::process, &sender);
  jack_set_process_callback(recorderClient, Recorder::process, &recorder);
  ASSERT_EQ(jack_activate(senderClient), 0);
  ASSERT_EQ(jack_activate(recorderClient), 0);
  ASSERT_EQ(jack_connect(senderClient, "tickwave-test-sender:midi", "tickwave:events-in"), 0);
  ASSERT_EQ(jack_connect(senderClient, "tickwave:audio_out_1", "tickwave-test-recorder:left"), 0);
  ASSERT_EQ(jack_connect(senderClient, "tickwave:audio_out_2", "tickwave-test-recorder:right"), 0);

  jack_transport_start(senderClient);
  const bool whole = within(std::chrono::milliseconds(length * 1'000 / 44'100 + 10'000),
                            [&] { return recorder.recorded.load() == length; });
  jack_transport_stop(senderClient);
  jack_client_close(senderClient);
  jack_client_close(recorderClient);
  EXPECT_TRUE(program.running()) << "see " << logs << "tickwave-instrument.log";
  ASSERT_TRUE(whole) << recorder.recorded.load() << " of " << length << " frames recorded";
  EXPECT_EQ(testing::firstDifference(recorder.frames, testing::rendered(image, length)), -1);
}

}  // namespace
}  // namespace tickwave
