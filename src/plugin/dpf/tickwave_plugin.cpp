// The plugin framework's face of the instrument: parameters, state, MIDI and audio handed to
// the plugin core.
#include <memory>
#include <string>

#include "DistrhoPlugin.hpp"
#include "plugin/plugin_engine.h"
#include "plugin/plugin_params.h"
#include "plugin/resampled_output.h"

START_NAMESPACE_DISTRHO

namespace {

constexpr uint32_t stateCount = 1;
constexpr const char* stateKey = "instruments";

class TickwavePlugin : public Plugin {
 public:
  TickwavePlugin()
      : Plugin(tickwave::pluginParamCount, 0, stateCount),
        engine_(std::make_unique<tickwave::PluginEngine>()),
        output_(std::make_unique<tickwave::ResampledOutput>(*engine_)) {
    rateChanged(getSampleRate());
  }

 protected:
  const char* getLabel() const override { return "tickwave"; }
  const char* getDescription() const override {
    return "The sixteen-channel tickwave synthesizer: MIDI channel n plays channel n - 1, "
           "exactly as the player plays a song.";
  }
  const char* getMaker() const override { return "tickwave"; }
  const char* getLicense() const override { return "ISC"; }
  uint32_t getVersion() const override { return d_version(0, 1, 0); }
  int64_t getUniqueId() const override { return d_cconst('t', 'k', 'w', 'v'); }

  void initAudioPort(bool input, uint32_t index, AudioPort& port) override {
    port.groupId = kPortGroupStereo;
    Plugin::initAudioPort(input, index, port);
  }

  // Whole numbers 0 to 255, one group per channel; automatable but for the wave-shape bytes.
  void initParameter(uint32_t index, Parameter& parameter) override {
    const int i = static_cast<int>(index);
    parameter.hints = tickwave::pluginParamAutomatable(i)
                          ? kParameterIsAutomatable | kParameterIsInteger
                          : kParameterIsInteger;
    parameter.name = tickwave::pluginParamName(i).c_str();
    parameter.shortName = std::string(tickwave::paramNames[tickwave::paramIndexInBlock(i)]).c_str();
    parameter.symbol = tickwave::pluginParamSymbol(i).c_str();
    parameter.ranges.min = 0;
    parameter.ranges.max = tickwave::pluginParamMax;
    parameter.ranges.def = tickwave::defaultParams[tickwave::paramIndexInBlock(i)];
    parameter.groupId = static_cast<uint32_t>(tickwave::paramChannel(i));
  }

  void initPortGroup(uint32_t groupId, PortGroup& group) override {
    group.name = ("Channel " + std::to_string(groupId + 1)).c_str();
    group.symbol = ("channel" + std::to_string(groupId + 1)).c_str();
  }

  void initState(uint32_t, State& state) override {
    state.hints = kStateIsHostReadable | kStateIsOnlyForDSP;
    state.key = stateKey;
    state.label = "Instruments (song text)";
    state.defaultValue = engine_->state().c_str();
  }

  float getParameterValue(uint32_t index) const override {
    return engine_->parameter(static_cast<int>(index));
  }

  void setParameterValue(uint32_t index, float value) override {
    const float held = value < 0                          ? 0
                       : value > tickwave::pluginParamMax ? tickwave::pluginParamMax
                                                          : value;
    engine_->setParameter(static_cast<int>(index), static_cast<uint8_t>(held + 0.5f));
  }

  String getState(const char*) const override { return String(engine_->state().c_str()); }

  void setState(const char*, const char* value) override {
    std::string message;
    if (!engine_->setState(value, message)) {
      d_stderr2("tickwave: state refused, the instruments are kept: %s", message.c_str());
    }
  }

  void sampleRateChanged(double rate) override { rateChanged(rate); }
  // The engine comes back as at instantiation, its instruments kept; also on a host's reset
  // (CLAP), on the audio thread, where this allocates nothing.
  void activate() override { output_->reset(); }
  void deactivate() override { reportOverflows(); }

  void run(const float**, float** outputs, uint32_t frames, const MidiEvent* midi,
           uint32_t midiCount) override {
    const TimePosition& time = getTimePosition();
    output_->setTimeline({true, time.playing, static_cast<int64_t>(time.frame)});
    for (uint32_t i = 0; i < midiCount; ++i) {
      tickwave::TimedMidi m;
      m.frame = midi[i].frame;
      m.size = static_cast<uint8_t>(midi[i].size <= MidiEvent::kDataSize ? midi[i].size : 0);
      for (uint32_t b = 0; b < 3; ++b) m.bytes[b] = b < m.size ? midi[i].data[b] : 0;
      output_->queueMidi(m);
    }
    output_->render(outputs[0], outputs[1], frames);
    // The values MIDI controllers set become the host's too: the host then keeps, shows and
    // saves what the engine plays.
    int index = 0;
    uint8_t value = 0;
    while (engine_->takeControllerChange(index, value)) {
      requestParameterValueChange(static_cast<uint32_t>(index), value);
    }
  }

  ~TickwavePlugin() override { reportOverflows(); }

 private:
  // Off the audio thread, which never prints: tells the host's log what the core had no room
  // for since the last report.
  void reportOverflows() {
    const tickwave::PluginOverflows now = engine_->overflows();
    const long long messages = now.messages - reported_.messages;
    const long long actions = now.actions - reported_.actions;
    const long long changes = now.controllerChanges - reported_.controllerChanges;
    if (messages == 0 && actions == 0 && changes == 0) return;
    d_stderr2(
        "tickwave: MIDI dropped: %lld messages (more came at once than the plugin holds), "
        "%lld actions (beyond a block's), %lld controller changes not passed to the host",
        messages, actions, changes);
    reported_ = now;
  }

  void rateChanged(double rate) {
    output_->setHostRate(rate);
    setLatency(output_->latency());
  }

  std::unique_ptr<tickwave::PluginEngine> engine_;
  std::unique_ptr<tickwave::ResampledOutput> output_;
  tickwave::PluginOverflows reported_;
};

}  // namespace

Plugin* createPlugin() {
  return new TickwavePlugin();
}

END_NAMESPACE_DISTRHO
