// A small CLAP host on the CLAP headers DPF ships: loads a plugin file, sends MIDI and
// parameter events, renders, saves and loads the state.
#pragma once

#include <clap/entry.h>
#include <clap/events.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/host.h>
#include <clap/plugin-factory.h>
#include <clap/plugin.h>
#include <clap/process.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tickwave::testing {

class ClapHost {
 public:
  // Loads the file and creates the plugin with the id; loaded() says whether it worked. A host
  // need not offer the latency extension; offersLatency false leaves it out.
  ClapHost(const std::string& path, const char* pluginId, bool offersLatency = true)
      : offersLatency_(offersLatency) {
#ifdef _WIN32
    library_ = LoadLibraryA(path.c_str());
    if (!library_) return;
    entry_ = reinterpret_cast<const clap_plugin_entry_t*>(GetProcAddress(library_, "clap_entry"));
#else
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) return;
    entry_ = static_cast<const clap_plugin_entry_t*>(dlsym(library_, "clap_entry"));
#endif
    if (!entry_ || !entry_->init(path.c_str())) return;
    const auto* factory =
        static_cast<const clap_plugin_factory_t*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (!factory) return;
    host_.clap_version = CLAP_VERSION;
    host_.host_data = this;
    host_.name = "tickwave test host";
    host_.vendor = "tickwave";
    host_.url = "";
    host_.version = "1";
    // The latency extension: a plugin whose latency changes on activation
    // tells the host through it.
    host_.get_extension = [](const clap_host_t* host, const char* id) -> const void* {
      static const clap_host_latency_t latency{[](const clap_host_t*) {}};
      const bool offered = static_cast<const ClapHost*>(host->host_data)->offersLatency_;
      return offered && std::strcmp(id, CLAP_EXT_LATENCY) == 0 ? &latency : nullptr;
    };
    host_.request_restart = [](const clap_host_t*) {};
    host_.request_process = [](const clap_host_t*) {};
    host_.request_callback = [](const clap_host_t*) {};
    plugin_ = factory->create_plugin(factory, &host_, pluginId);
    if (plugin_ && !plugin_->init(plugin_)) {
      plugin_->destroy(plugin_);
      plugin_ = nullptr;
    }
  }
  ~ClapHost() {
    if (plugin_) {
      deactivate();
      plugin_->destroy(plugin_);
    }
    if (entry_) entry_->deinit();
#ifdef _WIN32
    if (library_) FreeLibrary(library_);
#else
    if (library_) dlclose(library_);
#endif
  }
  ClapHost(const ClapHost&) = delete;
  ClapHost& operator=(const ClapHost&) = delete;

  bool loaded() const {
    return plugin_ != nullptr;
  }

  bool activate(double rate, uint32_t maxFrames) {
    rate_ = rate;
    left_.resize(maxFrames);
    right_.resize(maxFrames);
    active_ = plugin_->activate(plugin_, rate, 1, maxFrames) && plugin_->start_processing(plugin_);
    return active_;
  }
  // CLAP's reset, on the audio thread between two process calls.
  void reset() {
    plugin_->reset(plugin_);
  }
  void deactivate() {
    if (!active_) return;
    plugin_->stop_processing(plugin_);
    plugin_->deactivate(plugin_);
    active_ = false;
  }

  // The transport of the next process calls: playing or stopped at a song position in frames
  // (at the activation rate), given as CLAP's seconds timeline. Without a call, no transport.
  // A playing transport moves on by each call's frames.
  void transport(bool playing, int64_t songFrame) {
    hasTransport_ = true;
    playing_ = playing;
    songFrame_ = songFrame;
  }

  // Events for the next process call, in frame order.
  void midi(uint32_t frame, const uint8_t bytes[3]) {
    clap_event_midi_t e{};
    e.header = {sizeof e, frame, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0};
    e.port_index = 0;
    std::memcpy(e.data, bytes, 3);
    push(&e, sizeof e);
  }
  void parameter(uint32_t frame, uint32_t id, double value) {
    clap_event_param_value_t e{};
    e.header = {sizeof e, frame, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    e.param_id = id;
    e.note_id = -1;
    e.port_index = -1;
    e.channel = -1;
    e.key = -1;
    e.value = value;
    push(&e, sizeof e);
  }

  // Renders frames with the queued events and appends them, interleaved, to out.
  bool process(uint32_t frames, std::vector<float>& out) {
    float* channels[2] = {left_.data(), right_.data()};
    clap_audio_buffer_t output{};
    output.data32 = channels;
    output.channel_count = 2;
    clap_input_events_t in{};
    in.ctx = this;
    in.size = [](const clap_input_events_t* list) {
      return static_cast<uint32_t>(static_cast<const ClapHost*>(list->ctx)->offsets_.size());
    };
    in.get = [](const clap_input_events_t* list, uint32_t index) {
      const auto* self = static_cast<const ClapHost*>(list->ctx);
      return reinterpret_cast<const clap_event_header_t*>(self->events_.data() +
                                                          self->offsets_[index]);
    };
    clap_output_events_t outEvents{};
    outEvents.ctx = this;
    outEvents.try_push = [](const clap_output_events_t* list, const clap_event_header_t* event) {
      auto* self = static_cast<ClapHost*>(list->ctx);
      if (event->space_id == CLAP_CORE_EVENT_SPACE_ID && event->type == CLAP_EVENT_PARAM_VALUE &&
          self->parameterOutputs_.size() < self->parameterOutputs_.capacity()) {
        const auto* e = reinterpret_cast<const clap_event_param_value_t*>(event);
        self->parameterOutputs_.push_back({e->param_id, e->value});
      }
      return true;
    };
    parameterOutputs_.clear();
    clap_process_t process{};
    process.steady_time = steadyTime_;
    process.frames_count = frames;
    process.audio_outputs = &output;
    process.audio_outputs_count = 1;
    process.in_events = &in;
    clap_event_transport_t transport{};
    transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    transport.flags =
        CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | (playing_ ? CLAP_TRANSPORT_IS_PLAYING : 0);
    transport.song_pos_seconds = static_cast<clap_sectime>(
        std::llround(static_cast<double>(songFrame_) / rate_ * CLAP_SECTIME_FACTOR));
    process.transport = hasTransport_ ? &transport : nullptr;
    process.out_events = &outEvents;
    const clap_process_status status = plugin_->process(plugin_, &process);
    events_.clear();
    offsets_.clear();
    steadyTime_ += frames;
    if (playing_) songFrame_ += frames;
    for (uint32_t f = 0; f < frames; ++f) {
      out.push_back(left_[f]);
      out.push_back(right_[f]);
    }
    return status != CLAP_PROCESS_ERROR;
  }

  std::string saveState() {
    const auto* state =
        static_cast<const clap_plugin_state_t*>(plugin_->get_extension(plugin_, CLAP_EXT_STATE));
    std::string bytes;
    clap_ostream_t stream{&bytes, [](const clap_ostream_t* s, const void* buffer, uint64_t size) {
                            static_cast<std::string*>(s->ctx)->append(
                                static_cast<const char*>(buffer), size);
                            return static_cast<int64_t>(size);
                          }};
    if (!state || !state->save(plugin_, &stream)) return {};
    return bytes;
  }
  bool loadState(const std::string& bytes) {
    const auto* state =
        static_cast<const clap_plugin_state_t*>(plugin_->get_extension(plugin_, CLAP_EXT_STATE));
    struct Reader {
      const std::string* bytes;
      size_t at;
    } reader{&bytes, 0};
    clap_istream_t stream{&reader, [](const clap_istream_t* s, void* buffer, uint64_t size) {
                            auto* r = static_cast<Reader*>(s->ctx);
                            const size_t n = std::min<size_t>(size, r->bytes->size() - r->at);
                            std::memcpy(buffer, r->bytes->data() + r->at, n);
                            r->at += n;
                            return static_cast<int64_t>(n);
                          }};
    return state && state->load(plugin_, &stream);
  }

  // The latency the plugin reports, in frames.
  uint32_t latency() {
    const auto* ext = static_cast<const clap_plugin_latency_t*>(
        plugin_->get_extension(plugin_, CLAP_EXT_LATENCY));
    return ext ? ext->get(plugin_) : 0;
  }

  // The parameter values the plugin set itself in the last process call (output events), in
  // their order.
  struct ParameterOutput {
    uint32_t id;
    double value;
  };
  const std::vector<ParameterOutput>& parameterOutputs() const {
    return parameterOutputs_;
  }

  uint32_t parameterCount() {
    const auto* params =
        static_cast<const clap_plugin_params_t*>(plugin_->get_extension(plugin_, CLAP_EXT_PARAMS));
    return params ? params->count(plugin_) : 0;
  }
  // CLAP_PARAM_IS_AUTOMATABLE and the other flags of the parameter's info.
  clap_param_info_flags parameterFlags(uint32_t index) {
    const auto* params =
        static_cast<const clap_plugin_params_t*>(plugin_->get_extension(plugin_, CLAP_EXT_PARAMS));
    clap_param_info_t info{};
    params->get_info(plugin_, index, &info);
    return info.flags;
  }
  double parameterValue(uint32_t id) {
    const auto* params =
        static_cast<const clap_plugin_params_t*>(plugin_->get_extension(plugin_, CLAP_EXT_PARAMS));
    double value = -1;
    params->get_value(plugin_, id, &value);
    return value;
  }

  // The plugin's text for a value of a parameter; "" when it gives none.
  std::string valueText(uint32_t id, double value) {
    const auto* params =
        static_cast<const clap_plugin_params_t*>(plugin_->get_extension(plugin_, CLAP_EXT_PARAMS));
    char text[256] = {};
    return params && params->value_to_text(plugin_, id, value, text, sizeof text) ? text : "";
  }
  // The value the plugin reads in a typed text; -1 when it refuses the text.
  double valueFromText(uint32_t id, const char* text) {
    const auto* params =
        static_cast<const clap_plugin_params_t*>(plugin_->get_extension(plugin_, CLAP_EXT_PARAMS));
    double value = -1;
    return params && params->text_to_value(plugin_, id, text, &value) ? value : -1;
  }
  // What the host lists about a parameter: name, module (group path), flags, range.
  clap_param_info_t parameterInfo(uint32_t index) {
    const auto* params =
        static_cast<const clap_plugin_params_t*>(plugin_->get_extension(plugin_, CLAP_EXT_PARAMS));
    clap_param_info_t info{};
    if (params) params->get_info(plugin_, index, &info);
    return info;
  }

 private:
  void push(const void* event, size_t size) {
    offsets_.push_back(events_.size());
    events_.resize(events_.size() + (size + 7) / 8 * 8);
    std::memcpy(events_.data() + offsets_.back(), event, size);
  }

#ifdef _WIN32
  HMODULE library_ = nullptr;
#else
  void* library_ = nullptr;
#endif
  const clap_plugin_entry_t* entry_ = nullptr;
  clap_host_t host_{};
  const clap_plugin_t* plugin_ = nullptr;
  bool offersLatency_ = true;
  bool active_ = false;
  double rate_ = 44'100;
  bool hasTransport_ = false;
  bool playing_ = false;
  int64_t songFrame_ = 0;
  int64_t steadyTime_ = 0;
  std::vector<float> left_;
  std::vector<float> right_;
  std::vector<uint8_t> events_;  // events back to back, each at an 8-byte boundary
  // Room made before any process call, which then allocates nothing.
  std::vector<ParameterOutput> parameterOutputs_ = [] {
    std::vector<ParameterOutput> v;
    v.reserve(4'096);
    return v;
  }();
  std::vector<size_t> offsets_;
};

}  // namespace tickwave::testing
