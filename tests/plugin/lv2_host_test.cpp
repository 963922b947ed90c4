// The built LV2 plugin in a host made with lilv: fixture songs sent as MIDI in an atom
// sequence play exactly as the renderer renders them, at several host block sizes.
#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "plugin/host_songs.h"
#include "plugin/resampled_output.h"
#include "song/param_id.h"
#include "support/song_builder.h"

namespace tickwave {
namespace {

using testing::BlockPlan;
using testing::MidiAtFrame;

constexpr const char* pluginUri = "urn:tickwave:instrument";
constexpr uint32_t maxBlock = 8'192;

// The URID map every LV2 host gives its plugins.
class UridMap {
 public:
  LV2_URID map(const char* uri) {
    auto [it, added] = ids_.emplace(uri, static_cast<LV2_URID>(ids_.size() + 1));
    return it->second;
  }
  LV2_URID_Map feature() {
    return {this, [](LV2_URID_Map_Handle h, const char* uri) {
              return static_cast<UridMap*>(h)->map(uri);
            }};
  }

 private:
  std::map<std::string, LV2_URID> ids_;
};

// lilv's world with the system's LV2 specifications and the built bundle.
class Lv2Host : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    world = lilv_world_new();
    lilv_world_load_all(world);
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, TICKWAVE_LV2_BUNDLE "/");
    lilv_world_load_bundle(world, bundle);
    lilv_node_free(bundle);
    LilvNode* uri = lilv_new_uri(world, pluginUri);
    plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    lilv_node_free(uri);
  }
  static void TearDownTestSuite() { lilv_world_free(world); }

  static LilvWorld* world;
  static const LilvPlugin* plugin;
};
LilvWorld* Lv2Host::world = nullptr;
const LilvPlugin* Lv2Host::plugin = nullptr;

// One instance with its ports connected: control inputs to an array of values,
// the atom input to a MIDI sequence, the audio outputs to two buffers.
class Lv2Instance {
 public:
  Lv2Instance(LilvWorld* world, const LilvPlugin* plugin, double rate) {
    mapFeature_ = urids_.feature();
    options_[0] = {LV2_OPTIONS_INSTANCE,
                   0,
                   urids_.map(LV2_BUF_SIZE__maxBlockLength),
                   sizeof(int32_t),
                   urids_.map(LV2_ATOM__Int),
                   &maxLength_};
    options_[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
    worker_ = {nullptr, [](LV2_Worker_Schedule_Handle, uint32_t, const void*) {
                 return LV2_WORKER_ERR_UNKNOWN;
               }};
    const LV2_Feature map{LV2_URID__map, &mapFeature_};
    const LV2_Feature options{LV2_OPTIONS__options, options_};
    const LV2_Feature schedule{LV2_WORKER__schedule, &worker_};
    const LV2_Feature* features[] = {&map, &options, &schedule, nullptr};
    instance_ = lilv_plugin_instantiate(plugin, rate, features);
    if (!instance_) return;

    midiEvent_ = urids_.map(LV2_MIDI__MidiEvent);
    sequenceType_ = urids_.map(LV2_ATOM__Sequence);
    LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
    LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
    LilvNode* atom = lilv_new_uri(world, LV2_ATOM__AtomPort);
    for (auto& out : audioOut_) out.resize(maxBlock);
    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    values_.resize(ports, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, values_.data());
    for (uint32_t i = 0; i < ports; ++i) {
      const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
      const bool isInput = lilv_port_is_a(plugin, port, input);
      if (lilv_port_is_a(plugin, port, audio)) {
        lilv_instance_connect_port(instance_, i, audioOut_[outputs_++].data());
      } else if (lilv_port_is_a(plugin, port, control)) {
        if (isInput) controls_.push_back(i);
        lilv_instance_connect_port(instance_, i, &values_[i]);
      } else if (lilv_port_is_a(plugin, port, atom)) {
        lilv_instance_connect_port(instance_, i,
                                   isInput ? sequenceIn_.data() : sequenceOut_.data());
        if (!isInput) outputAtom_ = true;
      }
    }
    for (LilvNode* n : {audio, control, input, atom}) lilv_node_free(n);
    lilv_instance_activate(instance_);
  }
  ~Lv2Instance() {
    if (!instance_) return;
    lilv_instance_deactivate(instance_);
    lilv_instance_free(instance_);
  }

  bool loaded() const { return instance_ != nullptr; }

  // Restores the instruments through the plugin's state interface, as a host
  // restores a saved session.
  bool restoreInstruments(const std::string& text) {
    const auto* state = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance_, LV2_STATE__interface));
    if (!state) return false;
    struct Store {
      const std::string* text;
      LV2_URID key;
      LV2_URID type;
    } store{&text, urids_.map("urn:tickwave:instrument#instruments"), urids_.map(LV2_ATOM__String)};
    const auto retrieve = [](LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                             uint32_t* flags) -> const void* {
      const auto* s = static_cast<const Store*>(handle);
      if (key != s->key) return nullptr;
      *size = s->text->size() + 1;
      *type = s->type;
      *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
      return s->text->c_str();
    };
    return state->restore(lilv_instance_get_handle(instance_), retrieve, &store, 0, nullptr) ==
           LV2_STATE_SUCCESS;
  }
  // The instruments in the state the plugin saves, as a host saves a session; empty when none.
  std::string savedInstruments() {
    const auto* state = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance_, LV2_STATE__interface));
    if (!state) return {};
    struct Saved {
      LV2_URID key;
      std::string text;
    } saved{urids_.map("urn:tickwave:instrument#instruments"), {}};
    const auto store = [](LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                          uint32_t, uint32_t) -> LV2_State_Status {
      auto* s = static_cast<Saved*>(handle);
      if (key == s->key)
        s->text.assign(static_cast<const char*>(value),
                       strnlen(static_cast<const char*>(value), size));
      return LV2_STATE_SUCCESS;
    };
    state->save(lilv_instance_get_handle(instance_), store, &saved, 0, nullptr);
    return saved.text;
  }
  size_t controlInputs() const { return controls_.size(); }
  // Control input k, in port order (the plugin's parameter k).
  void setControl(size_t k, float value) { values_[controls_[k]] = value; }

  // A time:Position object at the start of the next run, as hosts send one when their transport
  // starts, stops or moves: the song position in frames, and speed 1 (playing) or 0.
  void position(bool playing, int64_t frame) {
    positionPending_ = true;
    playing_ = playing;
    positionFrame_ = frame;
  }

  // One run of frames frames with the messages at their frames, appended to out.
  void run(uint32_t frames, const std::vector<MidiAtFrame>& midi, int64_t from,
           std::vector<float>& out) {
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(sequenceIn_.data());
    sequence->atom.type = sequenceType_;
    sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
    sequence->body = {0, 0};
    if (positionPending_) {
      struct {
        LV2_Atom_Event event;
        LV2_Atom_Object_Body object;
        LV2_Atom_Property_Body frameKey;
        int64_t frame;
        LV2_Atom_Property_Body speedKey;
        float speed;
        uint32_t padding;
      } p{};
      p.event.time.frames = 0;
      p.event.body = {static_cast<uint32_t>(sizeof p - sizeof(LV2_Atom_Event)),
                      urids_.map(LV2_ATOM__Object)};
      p.object = {0, urids_.map(LV2_TIME__Position)};
      p.frameKey = {urids_.map(LV2_TIME__frame), 0, {sizeof(int64_t), urids_.map(LV2_ATOM__Long)}};
      p.frame = positionFrame_;
      p.speedKey = {urids_.map(LV2_TIME__speed), 0, {sizeof(float), urids_.map(LV2_ATOM__Float)}};
      p.speed = playing_ ? 1.0f : 0.0f;
      lv2_atom_sequence_append_event(sequence, sequenceCapacity, &p.event);
      positionPending_ = false;
    }
    for (const MidiAtFrame& m : midi) {
      struct {
        LV2_Atom_Event event;
        uint8_t bytes[3];
      } e{};
      e.event.time.frames = m.frame - from;
      e.event.body = {3, midiEvent_};
      std::memcpy(e.bytes, m.bytes, 3);
      lv2_atom_sequence_append_event(sequence, sequenceCapacity, &e.event);
    }
    if (outputAtom_) {
      auto* outSequence = reinterpret_cast<LV2_Atom*>(sequenceOut_.data());
      outSequence->size = sequenceCapacity - sizeof(LV2_Atom);
      outSequence->type = 0;
    }
    lilv_instance_run(instance_, frames);
    for (uint32_t f = 0; f < frames; ++f) {
      out.push_back(audioOut_[0][f]);
      out.push_back(audioOut_[1][f]);
    }
  }

  int outputs() const { return outputs_; }
  float portValue(uint32_t port) const { return values_[port]; }

 private:
  static constexpr uint32_t sequenceCapacity = 131'072;  // the bundle's rsz:minimumSize
  UridMap urids_;
  LV2_URID_Map mapFeature_{};
  int32_t maxLength_ = maxBlock;
  LV2_Options_Option options_[2]{};
  LV2_Worker_Schedule worker_{};
  LilvInstance* instance_ = nullptr;
  LV2_URID midiEvent_ = 0;
  LV2_URID sequenceType_ = 0;
  std::vector<float> values_;
  std::vector<uint32_t> controls_;
  std::vector<float> audioOut_[2];
  int outputs_ = 0;
  bool outputAtom_ = false;
  bool positionPending_ = false;
  bool playing_ = false;
  int64_t positionFrame_ = 0;
  std::vector<uint8_t> sequenceIn_ = std::vector<uint8_t>(sequenceCapacity);
  std::vector<uint8_t> sequenceOut_ = std::vector<uint8_t>(sequenceCapacity);
};

TEST_F(Lv2Host, FindsTheInstrumentWithItsPorts) {
  ASSERT_NE(plugin, nullptr) << "no plugin " << pluginUri << " in " << TICKWAVE_LV2_BUNDLE;
  Lv2Instance instance(world, plugin, 44'100);
  ASSERT_TRUE(instance.loaded());
  EXPECT_EQ(instance.outputs(), 2);
  EXPECT_EQ(instance.controlInputs(), 736u);
  LilvNode* midiEvent = lilv_new_uri(world, LV2_MIDI__MidiEvent);
  LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
  int midiInputs = 0;
  for (uint32_t i = 0; i < lilv_plugin_get_num_ports(plugin); ++i) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
    if (lilv_port_is_a(plugin, port, input) && lilv_port_supports_event(plugin, port, midiEvent)) {
      ++midiInputs;
    }
  }
  EXPECT_EQ(midiInputs, 1);
  lilv_node_free(midiEvent);
  lilv_node_free(input);
}

TEST_F(Lv2Host, PlaysFixtureSongsAsTheRendererAtSeveralBlockSizes) {
  ASSERT_NE(plugin, nullptr);
  const std::vector<BlockPlan> plans = {{1}, {65}, {1'000}, {8'192}, testing::randomPlan(11)};
  for (const testing::FixtureSong& song : testing::midiFixtures()) {
    const std::vector<uint8_t> image = song.song.image();
    const int64_t frames = static_cast<int64_t>(song.seconds * 44'100);
    const auto midi = testing::songAsMidi(image, frames / 64 + 1);
    const std::vector<float> expected = testing::rendered(image, frames);
    for (const BlockPlan& plan : plans) {
      Lv2Instance instance(world, plugin, 44'100);
      ASSERT_TRUE(instance.loaded());
      ASSERT_TRUE(instance.restoreInstruments(testing::instrumentsText(image)));
      std::vector<float> out;
      size_t next = 0;
      size_t call = 0;
      for (int64_t pos = 0; pos < frames;) {
        const auto n = static_cast<uint32_t>(
            std::min<int64_t>(testing::planBlock(plan, call++), frames - pos));
        std::vector<MidiAtFrame> events;
        for (; next < midi->size() && (*midi)[next].frame < pos + n; ++next)
          events.push_back((*midi)[next]);
        instance.run(n, events, pos, out);
        pos += n;
      }
      EXPECT_EQ(testing::firstDifference(out, expected), -1)
          << song.name << ", first host block " << plan.front() << " frames";
    }
  }
}

// A host that ran the plugin for 37 frames with its transport stopped, then plays the song from
// song position 0 (time:Position objects): the tick grid follows the song.
TEST_F(Lv2Host, PlaysFromTheSongsStartAfterAPreRollOffTheGrid) {
  ASSERT_NE(plugin, nullptr);
  for (const testing::FixtureSong& song : testing::midiFixtures()) {
    const std::vector<uint8_t> image = song.song.image();
    const int64_t frames = static_cast<int64_t>(song.seconds * 44'100);
    const auto midi = testing::songAsMidi(image, frames / 64 + 1);
    const std::vector<float> expected = testing::rendered(image, frames);
    for (const uint32_t block : {64u, 37u, 512u}) {
      Lv2Instance instance(world, plugin, 44'100);
      ASSERT_TRUE(instance.loaded());
      ASSERT_TRUE(instance.restoreInstruments(testing::instrumentsText(image)));
      std::vector<float> out;
      instance.position(false, 0);
      instance.run(37, {}, 0, out);
      out.clear();
      instance.position(true, 0);
      size_t next = 0;
      for (int64_t pos = 0; pos < frames; pos += block) {
        const auto n = static_cast<uint32_t>(std::min<int64_t>(block, frames - pos));
        std::vector<MidiAtFrame> events;
        for (; next < midi->size() && (*midi)[next].frame < pos + n; ++next)
          events.push_back((*midi)[next]);
        instance.run(n, events, pos, out);
      }
      EXPECT_EQ(testing::firstDifference(out, expected), -1)
          << song.name << ", host blocks of " << block << " frames";
    }
  }
}

// At another rate the plugin reports the resampler's latency on its latency port.
TEST_F(Lv2Host, ReportsTheResamplersLatency) {
  ASSERT_NE(plugin, nullptr);
  LilvNode* symbol = lilv_new_string(world, "lv2_latency");
  const LilvPort* latencyPort = lilv_plugin_get_port_by_symbol(plugin, symbol);
  lilv_node_free(symbol);
  ASSERT_NE(latencyPort, nullptr);
  const uint32_t port = lilv_port_get_index(plugin, latencyPort);
  for (const double rate : {44'100.0, 48'000.0, 96'000.0}) {
    PluginEngine engine;
    ResampledOutput expected(engine);
    expected.setHostRate(rate);
    Lv2Instance instance(world, plugin, rate);
    ASSERT_TRUE(instance.loaded());
    std::vector<float> out;
    instance.run(64, {}, 0, out);
    EXPECT_EQ(instance.portValue(port), static_cast<float>(expected.latency())) << rate << " Hz";
    if (rate != 44'100.0) {
      EXPECT_GT(expected.latency(), 0u);
    }
  }
}

// A control port moved by the host acts as the song's parameter change at the
// next block.
// A full NRPN set-up of all sixteen channels at one frame (every parameter but Reserved, four
// controllers each: 2,880 messages in one run) reaches the engine whole: the state the plugin
// then saves holds every value.
TEST_F(Lv2Host, NrpnSetUpOfAllChannelsAtOneFrameArrivesWhole) {
  ASSERT_NE(plugin, nullptr);
  Lv2Instance instance(world, plugin, 44'100);
  ASSERT_TRUE(instance.loaded());
  const auto valueOf = [](int channel, int param) {
    return static_cast<uint8_t>((defaultParams[param] + 1 + channel) % 256);
  };
  std::vector<MidiAtFrame> setUp;
  for (int c = 0; c < 16; ++c) {
    const auto status = static_cast<uint8_t>(0xB0 | c);
    for (int p = 1; p < paramCount; ++p) {
      const uint8_t value = valueOf(c, p);
      setUp.push_back({0, {status, 99, 0}});
      setUp.push_back({0, {status, 98, static_cast<uint8_t>(p)}});
      setUp.push_back({0, {status, 6, static_cast<uint8_t>(value >> 7)}});
      setUp.push_back({0, {status, 38, static_cast<uint8_t>(value & 127)}});
    }
  }
  ASSERT_EQ(setUp.size(), 2'880u);
  std::vector<float> out;
  instance.run(256, setUp, 0, out);
  Instruments saved;
  std::string message;
  ASSERT_TRUE(instrumentsFromText(instance.savedInstruments(), saved, message)) << message;
  for (int c = 0; c < 16; ++c) {
    for (int p = 1; p < paramCount; ++p) {
      ASSERT_EQ(saved.params[c][p], valueOf(c, p)) << "channel " << c << ", parameter " << p;
    }
  }
}

TEST_F(Lv2Host, ControlPortsChangeTheSound) {
  ASSERT_NE(plugin, nullptr);
  testing::SongBuilder song;
  song.note(2, 50, 0, 200)
      .change(2, ParamId::LowpassCutoff, 30, 16)
      .change(2, ParamId::ChannelPan, 0, 16);
  const std::vector<uint8_t> image = song.image();
  std::vector<MidiAtFrame> notes;
  const auto songMidi = testing::songAsMidi(image, 300);
  for (const MidiAtFrame& m : *songMidi) {
    if ((m.bytes[0] & 0xE0) == 0x80) notes.push_back(m);  // the changes come as control ports
  }
  Lv2Instance instance(world, plugin, 44'100);
  ASSERT_TRUE(instance.loaded());
  std::vector<float> out;
  size_t next = 0;
  for (int64_t pos = 0; pos < 30'000; pos += 1'024) {
    const auto n = static_cast<uint32_t>(std::min<int64_t>(1'024, 30'000 - pos));
    if (pos == 16 * 64) {
      instance.setControl(2 * paramCount + static_cast<int>(ParamId::LowpassCutoff), 30);
      instance.setControl(2 * paramCount + static_cast<int>(ParamId::ChannelPan), 0);
    }
    std::vector<MidiAtFrame> events;
    for (; next < notes.size() && notes[next].frame < pos + n; ++next)
      events.push_back(notes[next]);
    instance.run(n, events, pos, out);
  }
  EXPECT_EQ(testing::firstDifference(out, testing::rendered(image, 30'000)), -1);
}

}  // namespace
}  // namespace tickwave
