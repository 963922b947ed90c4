// The plugin framework's face of the instrument: parameters, state, MIDI and audio handed to
// the plugin core.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "DistrhoPlugin.hpp"
#include "params/param_meaning.h"
#include "plugin/dpf/plugin_output_tap.h"
#include "plugin/plugin_engine.h"
#include "plugin/plugin_params.h"
#include "plugin/plugin_programs.h"
#include "plugin/resampled_output.h"

START_NAMESPACE_DISTRHO

namespace {

constexpr uint32_t stateCount = 1;
constexpr const char* stateKey = "instruments";

// The sections of a parameter block, in the order the table lists them: "Oscillators", …,
// "Channel". Host groups are channel * sectionCount + section.
constexpr int sectionCount = 5;

int sectionNumber(tickwave::ParamId id) {
  int number = 0;
  for (int i = 1; i <= static_cast<int>(id); ++i) {
    const auto previous = tickwave::paramMeaning(static_cast<tickwave::ParamId>(i - 1)).section;
    if (tickwave::paramMeaning(static_cast<tickwave::ParamId>(i)).section != previous) ++number;
  }
  return number;
}

tickwave::ParamId paramId(uint32_t index) {
  return static_cast<tickwave::ParamId>(tickwave::paramIndexInBlock(static_cast<int>(index)));
}

// A choice's host value is its index; every byte past the last choice means the last choice.
float hostValue(const tickwave::ParamMeaning& m, uint8_t byte) {
  if (m.unit != tickwave::ParamUnit::Choice) return byte;
  return static_cast<float>(std::min<size_t>(byte, m.choices.size() - 1));
}

class TickwavePlugin : public Plugin {
 public:
  TickwavePlugin()
      : Plugin(tickwave::pluginAllParamCount,
               static_cast<uint32_t>(tickwave::pluginPrograms().size()), stateCount),
        engine_(std::make_unique<tickwave::PluginEngine>()),
        output_(std::make_unique<tickwave::ResampledOutput>(*engine_)) {
    tickwave::pluginPrograms();  // built here, on the host's main thread
    rateChanged(getSampleRate());
  }

  // What the host hears, for the editor (pluginOutputTap).
  const tickwave::OutputTap& outputTap() const { return output_->tap(); }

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

  // Whole numbers 0 to 255 shown in their units, the enumerated ones as choices; one group per
  // channel and section; automatable but for the wave-shape bytes; the Reserved byte hidden
  // (kept in the state).
  void initParameter(uint32_t index, Parameter& parameter) override {
    const int i = static_cast<int>(index);
    if (i >= tickwave::pluginParamCount) return initMixerParameter(i, parameter);
    const tickwave::ParamMeaning& m = tickwave::paramMeaning(paramId(index));
    parameter.hints = tickwave::pluginParamAutomatable(i)
                          ? kParameterIsAutomatable | kParameterIsInteger
                          : kParameterIsInteger;
    if (m.hidden) parameter.hints = kParameterIsInteger | kParameterIsHidden;
    parameter.name = tickwave::pluginParamName(i).c_str();
    parameter.shortName = std::string(m.name).c_str();
    parameter.symbol = tickwave::pluginParamSymbol(i).c_str();
    parameter.ranges.min = 0;
    parameter.ranges.max = tickwave::pluginParamMax;
    parameter.ranges.def = hostValue(m, tickwave::defaultParams[static_cast<size_t>(m.id)]);
    parameter.groupId =
        static_cast<uint32_t>(tickwave::paramChannel(i) * sectionCount + sectionNumber(m.id));
    if (m.unit == tickwave::ParamUnit::Choice) {
      const auto count = static_cast<uint32_t>(m.choices.size());
      parameter.ranges.max = static_cast<float>(count - 1);
      parameter.enumValues.count = count;
      parameter.enumValues.restrictedMode = true;
      parameter.enumValues.values = new ParameterEnumerationValue[count];
      for (uint32_t c = 0; c < count; ++c) {
        parameter.enumValues.values[c].value = static_cast<float>(c);
        parameter.enumValues.values[c].label = std::string(m.choices[c]).c_str();
      }
    }
  }

  // The editor's mixer, hidden from hosts' lists and not automatable: each channel's level
  // meter (an output), and the muted and soloed channels as whole-number bit masks.
  static void initMixerParameter(int i, Parameter& parameter) {
    parameter.hints = kParameterIsInteger | kParameterIsHidden;
    parameter.ranges.min = 0;
    if (i >= tickwave::pluginLevelParam) {
      const std::string channel = std::to_string(i - tickwave::pluginLevelParam + 1);
      parameter.hints = kParameterIsOutput | kParameterIsHidden;
      parameter.name = ("Channel " + channel + " level").c_str();
      parameter.symbol = ("ch" + channel + "_level").c_str();
      parameter.ranges.max = 4;  // a channel's peak may pass full scale before the mix
      parameter.ranges.def = 0;
      return;
    }
    const bool muted = i == tickwave::pluginMutedParam;
    parameter.name = muted ? "Muted channels" : "Soloed channels";
    parameter.symbol = muted ? "muted_channels" : "soloed_channels";
    parameter.ranges.max = 65'535;
    parameter.ranges.def = 0;
  }

  // "Channel 3 Voice filter", symbol "ch3_voice_filter".
  void initPortGroup(uint32_t groupId, PortGroup& group) override {
    const int channel = static_cast<int>(groupId) / sectionCount;
    const int section = static_cast<int>(groupId) % sectionCount;
    std::string sectionName;
    for (int id = 0; id < tickwave::paramCount; ++id) {
      if (sectionNumber(static_cast<tickwave::ParamId>(id)) != section) continue;
      sectionName = tickwave::paramMeaning(static_cast<tickwave::ParamId>(id)).section;
      break;
    }
    std::string symbol = "ch" + std::to_string(channel + 1) + "_" + sectionName;
    std::transform(symbol.begin(), symbol.end(), symbol.begin(),
                   [](char c) { return c == ' ' ? '_' : static_cast<char>(std::tolower(c)); });
    group.name = ("Channel " + std::to_string(channel + 1) + " " + sectionName).c_str();
    group.symbol = symbol.c_str();
  }

  // The value in its unit, from the one table of meanings: "1.27 kHz", "-6.0 dB", "saw". A
  // delay time's text depends on its channel's DelaySync byte.
  bool getParameterTextForValue(uint32_t index, float value, char* text,
                                uint32_t size) const override {
    if (size == 0 || index >= tickwave::pluginParamCount) return false;
    const float held = std::clamp(value, 0.0f, static_cast<float>(tickwave::pluginParamMax));
    const std::string words = tickwave::paramValueText(
        paramId(index), static_cast<uint8_t>(held + 0.5f), channelBlock(index));
    std::strncpy(text, words.c_str(), size - 1);
    text[size - 1] = '\0';
    return true;
  }

  // Typed text in the parameter's units ("1.2 kHz", "-6 dB", "saw"; a bare number is a value in
  // the unit) to the nearest byte.
  bool getParameterValueForText(uint32_t index, const char* text, float& value) const override {
    if (index >= tickwave::pluginParamCount) return false;
    const auto read = tickwave::paramByteFromText(paramId(index), text, tickwave::BareNumber::Value,
                                                  channelBlock(index));
    if (!read) return false;
    value = hostValue(tickwave::paramMeaning(paramId(index)), read->byte);
    return true;
  }

  // Whole-instrument presets: VST3 hosts list them as programs, the LV2 bundle holds them as
  // presets.
  void initProgramName(uint32_t index, String& name) override {
    name = tickwave::pluginPrograms()[index].name.c_str();
  }

  // Sets the sixteen blocks byte by byte, as host parameter changes: no allocation, no lock.
  void loadProgram(uint32_t index) override {
    const tickwave::PluginProgram& program = tickwave::pluginPrograms()[index];
    for (int i = 0; i < tickwave::pluginParamCount; ++i) {
      const auto& block = program.channels[static_cast<size_t>(tickwave::paramChannel(i))];
      engine_->setParameter(i, block[static_cast<size_t>(tickwave::paramIndexInBlock(i))]);
    }
  }

  void initState(uint32_t, State& state) override {
    state.hints = kStateIsHostReadable;  // and the editor's: it shows the channels' names
    state.key = stateKey;
    state.label = "Instruments (song text)";
    state.defaultValue = engine_->state().c_str();
  }

  float getParameterValue(uint32_t index) const override {
    const int i = static_cast<int>(index);
    if (i >= tickwave::pluginLevelParam)
      return engine_->channelLevel(i - tickwave::pluginLevelParam);
    if (i == tickwave::pluginSoloedParam) return soloed_;
    if (i == tickwave::pluginMutedParam) return muted_;
    return hostValue(tickwave::paramMeaning(paramId(index)),
                     engine_->parameter(static_cast<int>(index)));
  }

  void setParameterValue(uint32_t index, float value) override {
    if (index >= tickwave::pluginParamCount) return setMixerValue(static_cast<int>(index), value);
    const float held = value < 0                          ? 0
                       : value > tickwave::pluginParamMax ? tickwave::pluginParamMax
                                                          : value;
    engine_->setParameter(static_cast<int>(index), static_cast<uint8_t>(held + 0.5f));
  }

  void setMixerValue(int index, float value) {
    if (index >= tickwave::pluginLevelParam) return;  // the meters are outputs
    const auto mask = static_cast<tickwave::ChannelMask>(std::clamp(value, 0.0f, 65'535.0f) + 0.5f);
    (index == tickwave::pluginMutedParam ? muted_ : soloed_) = mask;
    engine_->setHeardChannels(tickwave::heardChannelsOf(muted_, soloed_));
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
      requestParameterValueChange(
          static_cast<uint32_t>(index),
          hostValue(tickwave::paramMeaning(paramId(static_cast<uint32_t>(index))), value));
    }
  }

  ~TickwavePlugin() override { reportOverflows(); }

 private:
  // The current block of the parameter's channel.
  tickwave::InstrumentParams channelBlock(uint32_t index) const {
    tickwave::InstrumentParams block{};
    const int first = tickwave::paramChannel(static_cast<int>(index)) * tickwave::paramCount;
    for (int p = 0; p < tickwave::paramCount; ++p)
      block[static_cast<size_t>(p)] = engine_->parameter(first + p);
    return block;
  }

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
  tickwave::ChannelMask muted_ = 0;
  tickwave::ChannelMask soloed_ = 0;
};

}  // namespace

Plugin* createPlugin() {
  return new TickwavePlugin();
}

END_NAMESPACE_DISTRHO

// The framework's instance pointer is the Plugin that createPlugin made.
const tickwave::OutputTap* tickwave::pluginOutputTap(void* pluginInstance) {
  if (pluginInstance == nullptr) return nullptr;
  return &static_cast<DISTRHO_NAMESPACE::TickwavePlugin*>(
              static_cast<DISTRHO_NAMESPACE::Plugin*>(pluginInstance))
              ->outputTap();
}
