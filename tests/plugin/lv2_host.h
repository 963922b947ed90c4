// A small LV2 host on lilv: one instance of a plugin with its ports connected, fed MIDI, a
// time position and control values, its state saved and restored as a host does.
#pragma once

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

#include "support/song_midi.h"

namespace tickwave::testing {

// The largest host block the instance takes.
inline constexpr uint32_t lv2MaxBlock = 8'192;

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
    for (auto& out : audioOut_) out.resize(lv2MaxBlock);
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
  int32_t maxLength_ = lv2MaxBlock;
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

}  // namespace tickwave::testing
