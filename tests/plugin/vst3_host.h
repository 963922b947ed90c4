// A small VST3 host on the VST3 interface headers DPF ships (travesty): loads a Linux VST3 module,
// creates its component, sends notes as note events and controllers through the plugin's MIDI
// mapping as parameter points, automates parameters, gives a process context and renders.
#pragma once

#include <dlfcn.h>
#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/events.h>
#include <travesty/factory.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/plugin_params.h"

namespace tickwave::testing {

// The host's side of the objects a plugin reads in process: each starts with a pointer to its
// table of functions, as the plugin expects of a VST3 object; the host owns them, so reference
// counts are not kept.
namespace vst3 {

inline v3_result V3_API noInterface(void*, const v3_tuid, void**) {
  return V3_NO_INTERFACE;
}
inline uint32_t V3_API oneReference(void*) {
  return 1;
}

// The points of one parameter in one process call, in frame order.
struct ParamQueue {
  const v3_param_value_queue_cpp* table;
  v3_param_id id;
  std::vector<std::pair<int32_t, double>> points;
  static const v3_param_value_queue_cpp functions;
};
inline const v3_param_value_queue_cpp ParamQueue::functions = {
    {noInterface, oneReference, oneReference},
    {[](void* self) { return static_cast<ParamQueue*>(self)->id; },
     [](void* self) { return static_cast<int32_t>(static_cast<ParamQueue*>(self)->points.size()); },
     [](void* self, int32_t index, int32_t* offset, double* value) {
       const auto& p = static_cast<ParamQueue*>(self)->points[static_cast<size_t>(index)];
       *offset = p.first;
       *value = p.second;
       return static_cast<v3_result>(V3_OK);
     },
     [](void*, int32_t, double, int32_t*) { return static_cast<v3_result>(V3_NOT_IMPLEMENTED); }}};

// The queues of one process call, in the order their parameters first appeared.
struct ParamChanges {
  const v3_param_changes_cpp* table = &functions;
  std::vector<ParamQueue> queues;
  static const v3_param_changes_cpp functions;

  void add(v3_param_id id, int32_t offset, double value) {
    for (ParamQueue& q : queues) {
      if (q.id == id) {
        q.points.emplace_back(offset, value);
        return;
      }
    }
    queues.push_back({&ParamQueue::functions, id, {{offset, value}}});
  }
};
inline const v3_param_changes_cpp ParamChanges::functions = {
    {noInterface, oneReference, oneReference},
    {[](void* self) {
       return static_cast<int32_t>(static_cast<ParamChanges*>(self)->queues.size());
     },
     [](void* self, int32_t index) {
       auto& q = static_cast<ParamChanges*>(self)->queues[static_cast<size_t>(index)];
       return reinterpret_cast<v3_param_value_queue**>(&q);
     },
     [](void*, v3_param_id*, int32_t*) -> v3_param_value_queue** { return nullptr; }}};

// The parameter values a plugin sets itself in one process call: one point per parameter kept
// (the last), in fixed room, so that the call allocates nothing.
struct OutputChanges {
  struct Queue {
    const v3_param_value_queue_cpp* table;
    v3_param_id id;
    double value;
  };
  const v3_param_changes_cpp* table = &functions;
  std::array<Queue, 1'024> queues{};
  int32_t count = 0;
  static const v3_param_changes_cpp functions;
  static const v3_param_value_queue_cpp queueFunctions;
};
inline const v3_param_value_queue_cpp OutputChanges::queueFunctions = {
    {noInterface, oneReference, oneReference},
    {[](void* self) { return static_cast<OutputChanges::Queue*>(self)->id; },
     [](void*) { return int32_t{1}; },
     [](void* self, int32_t, int32_t* offset, double* value) {
       *offset = 0;
       *value = static_cast<OutputChanges::Queue*>(self)->value;
       return static_cast<v3_result>(V3_OK);
     },
     [](void* self, int32_t, double value, int32_t* index) {
       static_cast<OutputChanges::Queue*>(self)->value = value;
       *index = 0;
       return static_cast<v3_result>(V3_OK);
     }}};
inline const v3_param_changes_cpp OutputChanges::functions = {
    {noInterface, oneReference, oneReference},
    {[](void* self) { return static_cast<OutputChanges*>(self)->count; },
     [](void* self, int32_t index) {
       auto& q = static_cast<OutputChanges*>(self)->queues[static_cast<size_t>(index)];
       return reinterpret_cast<v3_param_value_queue**>(&q);
     },
     [](void* self, v3_param_id* id, int32_t* index) -> v3_param_value_queue** {
       auto* changes = static_cast<OutputChanges*>(self);
       int32_t i = 0;
       while (i < changes->count && changes->queues[static_cast<size_t>(i)].id != *id) ++i;
       if (i == changes->count) {
         if (changes->count == static_cast<int32_t>(changes->queues.size())) return nullptr;
         changes->queues[static_cast<size_t>(changes->count++)] = {&queueFunctions, *id, 0};
       }
       *index = i;
       return reinterpret_cast<v3_param_value_queue**>(&changes->queues[static_cast<size_t>(i)]);
     }}};

struct EventList {
  const v3_event_list_cpp* table = &functions;
  std::vector<v3_event> events;
  static const v3_event_list_cpp functions;
};
inline const v3_event_list_cpp EventList::functions = {
    {noInterface, oneReference, oneReference},
    {[](void* self) { return static_cast<uint32_t>(static_cast<EventList*>(self)->events.size()); },
     [](void* self, int32_t index, v3_event* event) {
       *event = static_cast<EventList*>(self)->events[static_cast<size_t>(index)];
       return static_cast<v3_result>(V3_OK);
     },
     [](void*, v3_event*) { return static_cast<v3_result>(V3_NOT_IMPLEMENTED); }}};

// A stream over a string, for the component's state.
struct StreamFunctions {
  v3_funknown unknown;
  v3_bstream stream;
};
struct Stream {
  const StreamFunctions* table;
  std::string bytes;
  size_t at = 0;
};
inline const StreamFunctions streamFunctions = {
    {noInterface, oneReference, oneReference},
    {[](void* self, void* buffer, int32_t size, int32_t* read) {
       auto* s = static_cast<Stream*>(self);
       const size_t n = std::min(static_cast<size_t>(size), s->bytes.size() - s->at);
       std::memcpy(buffer, s->bytes.data() + s->at, n);
       s->at += n;
       if (read) *read = static_cast<int32_t>(n);
       return static_cast<v3_result>(V3_OK);
     },
     [](void* self, void* buffer, int32_t size, int32_t* written) {
       static_cast<Stream*>(self)->bytes.append(static_cast<const char*>(buffer),
                                                static_cast<size_t>(size));
       if (written) *written = size;
       return static_cast<v3_result>(V3_OK);
     },
     [](void*, int64_t, int32_t, int64_t*) { return static_cast<v3_result>(V3_NOT_IMPLEMENTED); },
     [](void* self, int64_t* pos) {
       *pos = static_cast<int64_t>(static_cast<Stream*>(self)->at);
       return static_cast<v3_result>(V3_OK);
     }}};

}  // namespace vst3

class Vst3Host {
 public:
  // Loads the module (the .so inside the bundle) and creates its first class's component;
  // loaded() says whether it worked.
  explicit Vst3Host(const std::string& path) {
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) return;
    const auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(library_, "ModuleEntry"));
    exit_ = reinterpret_cast<bool (*)()>(dlsym(library_, "ModuleExit"));
    const auto factoryOf =
        reinterpret_cast<v3_plugin_factory** (*)()>(dlsym(library_, "GetPluginFactory"));
    if (!entry || !exit_ || !factoryOf || !entry(library_)) return;
    entered_ = true;
    factory_ = factoryOf();
    if (!factory_) return;
    v3_class_info info{};
    if (v3_cpp_obj(factory_)->get_class_info(factory_, 0, &info) != V3_OK) return;
    void* instance = nullptr;
    if (v3_cpp_obj(factory_)->create_instance(factory_, info.class_id, v3_component_iid,
                                              &instance) != V3_OK) {
      return;
    }
    component_ = static_cast<v3_component**>(instance);
    if (v3_cpp_obj_initialize(component_, nullptr) != V3_OK) return;
    v3_cpp_obj_query_interface(component_, v3_audio_processor_iid, &processor_);
    v3_cpp_obj_query_interface(component_, v3_edit_controller_iid, &controller_);
    if (controller_) {
      v3_cpp_obj_initialize(controller_, nullptr);
      v3_cpp_obj_query_interface(controller_, v3_midi_mapping_iid, &mapping_);
    }
  }
  ~Vst3Host() {
    deactivate();
    if (mapping_) v3_cpp_obj_unref(mapping_);
    if (controller_) {
      v3_cpp_obj_terminate(controller_);
      v3_cpp_obj_unref(controller_);
    }
    if (processor_) v3_cpp_obj_unref(processor_);
    if (component_) {
      v3_cpp_obj_terminate(component_);
      v3_cpp_obj_unref(component_);
    }
    if (factory_) v3_cpp_obj_unref(factory_);
    if (entered_) exit_();
    if (library_) dlclose(library_);
  }
  Vst3Host(const Vst3Host&) = delete;
  Vst3Host& operator=(const Vst3Host&) = delete;

  bool loaded() const { return processor_ && controller_ && mapping_; }

  bool activate(double rate, uint32_t maxFrames) {
    rate_ = rate;
    left_.resize(maxFrames);
    right_.resize(maxFrames);
    v3_process_setup setup{V3_REALTIME, V3_SAMPLE_32, static_cast<int32_t>(maxFrames), rate};
    auto* component = v3_cpp_obj(component_);
    active_ = v3_cpp_obj(processor_)->setup_processing(processor_, &setup) == V3_OK &&
              component->activate_bus(component_, V3_AUDIO, V3_OUTPUT, 0, true) == V3_OK &&
              component->activate_bus(component_, V3_EVENT, V3_INPUT, 0, true) == V3_OK &&
              component->set_active(component_, true) == V3_OK &&
              v3_cpp_obj(processor_)->set_processing(processor_, true) == V3_OK;
    return active_;
  }
  void deactivate() {
    if (!active_) return;
    v3_cpp_obj(processor_)->set_processing(processor_, false);
    v3_cpp_obj(component_)->set_active(component_, false);
    active_ = false;
  }

  // Events for the next process call, in frame order: a note-on or note-off becomes a note event
  // (velocity as the fraction of 127), a controller a point of the parameter the plugin maps it
  // to. Other messages are not sent.
  void midi(uint32_t frame, const uint8_t bytes[3]) {
    const auto channel = static_cast<int16_t>(bytes[0] & 15);
    const int kind = bytes[0] & 0xF0;
    if (kind == 0x90 || kind == 0x80) {
      v3_event e{};
      e.sample_offset = static_cast<int32_t>(frame);
      const bool on = kind == 0x90 && bytes[2] != 0;
      e.type = on ? V3_EVENT_NOTE_ON : V3_EVENT_NOTE_OFF;
      if (on) {
        e.note_on = {channel, bytes[1], 0, static_cast<float>(bytes[2]) / 127.0f, 0, -1};
      } else {
        e.note_off = {channel, bytes[1], static_cast<float>(bytes[2]) / 127.0f, -1, 0};
      }
      events_.events.push_back(e);
    } else if (kind == 0xB0) {
      v3_param_id id = 0;
      if (v3_cpp_obj(mapping_)->get_midi_controller_assignment(mapping_, 0, channel, bytes[1],
                                                               &id) == V3_TRUE) {
        changes_.add(id, static_cast<int32_t>(frame), bytes[2] / 127.0);
      }
    }
  }
  // A point of the plugin's parameter index (its id in the controller's list), in the
  // parameter's own range 0 to 255.
  void parameter(uint32_t frame, uint32_t index, double value) {
    changes_.add(parameterId(index), static_cast<int32_t>(frame), value / 255.0);
  }

  // The process context of the next calls: playing or stopped at a song position in frames.
  // A playing transport moves on by each call's frames. Without a call, no context.
  void transport(bool playing, int64_t songFrame) {
    hasContext_ = true;
    playing_ = playing;
    songFrame_ = songFrame;
  }

  // Renders frames with the queued events and appends them, interleaved, to out.
  bool process(uint32_t frames, std::vector<float>& out) {
    float* channels[2] = {left_.data(), right_.data()};
    v3_audio_bus_buffers output{};
    output.num_channels = 2;
    output.channel_buffers_32 = channels;
    v3_process_context context{};
    context.state = V3_PROCESS_CTX_PROJECT_TIME_VALID | (playing_ ? V3_PROCESS_CTX_PLAYING : 0);
    context.sample_rate = rate_;
    context.project_time_in_samples = songFrame_;
    outputs_.count = 0;
    v3_process_data data{};
    data.process_mode = V3_REALTIME;
    data.symbolic_sample_size = V3_SAMPLE_32;
    data.nframes = static_cast<int32_t>(frames);
    data.num_output_buses = 1;
    data.outputs = &output;
    data.input_params = reinterpret_cast<v3_param_changes**>(&changes_);
    data.output_params = reinterpret_cast<v3_param_changes**>(&outputs_);
    data.input_events = reinterpret_cast<v3_event_list**>(&events_);
    data.ctx = hasContext_ ? &context : nullptr;
    const v3_result result = v3_cpp_obj(processor_)->process(processor_, &data);
    changes_.queues.clear();
    events_.events.clear();
    if (playing_) songFrame_ += frames;
    for (uint32_t f = 0; f < frames; ++f) {
      out.push_back(left_[f]);
      out.push_back(right_[f]);
    }
    return result == V3_OK;
  }

  bool loadState(const std::string& bytes) {
    vst3::Stream stream{&vst3::streamFunctions, bytes};
    auto** s = reinterpret_cast<v3_bstream**>(&stream);
    return v3_cpp_obj(component_)->set_state(component_, s) == V3_OK;
  }

  uint32_t latency() { return v3_cpp_obj(processor_)->get_latency_samples(processor_); }

  // V3_PARAM_CAN_AUTOMATE and the other flags of the plugin's parameter index.
  int32_t parameterFlags(uint32_t index) {
    v3_param_info info{};
    const auto count =
        static_cast<uint32_t>(v3_cpp_obj(controller_)->get_parameter_count(controller_));
    v3_cpp_obj(controller_)
        ->get_parameter_info(controller_, static_cast<int32_t>(count - pluginParameters + index),
                             &info);
    return info.flags;
  }

  // The value the plugin set itself for its parameter index in the last process call (its
  // output changes), in the parameter's range 0 to 255; -1 when it set none.
  double parameterOutput(uint32_t index) {
    const v3_param_id id = parameterId(index);
    for (int32_t i = 0; i < outputs_.count; ++i) {
      if (outputs_.queues[static_cast<size_t>(i)].id == id) {
        return outputs_.queues[static_cast<size_t>(i)].value * 255;
      }
    }
    return -1;
  }

  // The controller's program-change parameter (V3_PARAM_PROGRAM_CHANGE): its id and steps (the
  // programs less one); id -1 when it has none.
  struct ProgramParameter {
    int64_t id = -1;
    int32_t steps = 0;
  };
  ProgramParameter programParameter() {
    const int32_t count = v3_cpp_obj(controller_)->get_parameter_count(controller_);
    for (int32_t i = 0; i < count; ++i) {
      v3_param_info info{};
      v3_cpp_obj(controller_)->get_parameter_info(controller_, i, &info);
      if (info.flags & V3_PARAM_PROGRAM_CHANGE) return {info.param_id, info.step_count};
    }
    return {};
  }

  // The controller's text for a parameter id's normalised value, in ASCII.
  std::string valueText(v3_param_id id, double normalised) {
    v3_str_128 text{};
    v3_cpp_obj(controller_)->get_parameter_string_for_value(controller_, id, normalised, text);
    std::string ascii;
    for (int16_t c : text) {
      if (c == 0) break;
      ascii += static_cast<char>(c);
    }
    return ascii;
  }

  // A host's edit of a parameter id on the controller (a program chosen from its menu).
  bool setControllerValue(v3_param_id id, double normalised) {
    return v3_cpp_obj(controller_)->set_parameter_normalised(controller_, id, normalised) == V3_OK;
  }

  // The value the controller shows for the plugin's parameter index, in its range 0 to 255.
  double parameterValue(uint32_t index) {
    return v3_cpp_obj(controller_)->get_parameter_normalised(controller_, parameterId(index)) * 255;
  }

 private:
  // The controller lists its own parameters (latency, MIDI controllers) before the plugin's.
  v3_param_id parameterId(uint32_t index) {
    const int32_t count = v3_cpp_obj(controller_)->get_parameter_count(controller_);
    return static_cast<v3_param_id>(count) - pluginParameters + index;
  }
  static constexpr uint32_t pluginParameters = pluginAllParamCount;

  void* library_ = nullptr;
  bool (*exit_)() = nullptr;
  bool entered_ = false;
  v3_plugin_factory** factory_ = nullptr;
  v3_component** component_ = nullptr;
  v3_audio_processor** processor_ = nullptr;
  v3_edit_controller** controller_ = nullptr;
  v3_midi_mapping** mapping_ = nullptr;
  bool active_ = false;
  double rate_ = 44'100;
  bool hasContext_ = false;
  bool playing_ = false;
  int64_t songFrame_ = 0;
  vst3::ParamChanges changes_;
  vst3::EventList events_;
  vst3::OutputChanges outputs_;
  std::vector<float> left_;
  std::vector<float> right_;
};

}  // namespace tickwave::testing
