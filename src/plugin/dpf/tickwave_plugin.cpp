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
  void deactivate() override { reportDropped(); }

  void run(const float**, float** outputs, uint32_t frames, const MidiEvent* midi,
           uint32_t midiCount) override {
    for (uint32_t i = 0; i < midiCount; ++i) {
      tickwave::TimedMidi m;
      m.frame = midi[i].frame;
      m.size = static_cast<uint8_t>(midi[i].size <= MidiEvent::kDataSize ? midi[i].size : 0);
      for (uint32_t b = 0; b < 3; ++b) m.bytes[b] = b < m.size ? midi[i].data[b] : 0;
      output_->queueMidi(m);
    }
    output_->render(outputs[0], outputs[1], frames);
  }

  ~TickwavePlugin() override { reportDropped(); }

 private:
  // Off the audio thread, which never prints: tells the host's log how many MIDI messages the
  // core had no room for since the last report.
  void reportDropped() {
    const int64_t dropped = engine_->droppedMessages();
    if (dropped == reportedDrops_) return;
    d_stderr2("tickwave: %lld MIDI messages dropped: more came at once than the plugin holds",
              static_cast<long long>(dropped - reportedDrops_));
    reportedDrops_ = dropped;
  }

  void rateChanged(double rate) {
    output_->setHostRate(rate);
    setLatency(output_->latency());
  }

  std::unique_ptr<tickwave::PluginEngine> engine_;
  std::unique_ptr<tickwave::ResampledOutput> output_;
  int64_t reportedDrops_ = 0;
};

}  // namespace

Plugin* createPlugin() {
  return new TickwavePlugin();
}

END_NAMESPACE_DISTRHO
