// The instrument's editor, drawn with DPF's widget toolkit on its NanoVG backend. NanoVG rather
// than Cairo: it draws through OpenGL, which every host platform has (Mesa on Linux, opengl32 on
// Windows, so the MinGW build needs no Cairo DLLs), and DPF embeds its font, so the editor
// needs no font files on the user's machine.
//
// The window: a row of the sixteen channels; for the selected channel every parameter, grouped
// by section as the table of meanings groups them, each with its value in its unit; pictures of
// the channel's sound (editor_pictures.h: one period of its waveform from the engine's own
// wavetable builder, both envelopes drawn to time, the channel filters' responses, the 32-step
// gate as a grid to click); a keyboard strip; an oscilloscope and a spectrum of what the host
// hears. The editor talks to the plugin through the host's parameter and note paths, and reads
// the plugin's output tap (output_tap.h: wait-free, so it never holds up the audio thread)
// through the framework's direct access.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "DistrhoUI.hpp"
#include "params/param_meaning.h"
#include "plugin/channel_name.h"
#include "plugin/dpf/plugin_output_tap.h"
#include "plugin/editor_pictures.h"
#include "plugin/plugin_params.h"
#include "plugin/plugin_state.h"
#include "plugin/scope_trace.h"
#include "plugin/spectrum.h"
#include "songtext/presets.h"

START_NAMESPACE_DISTRHO

namespace {

using tickwave::ParamId;

// The window at 100 %, in pixels.
constexpr double baseWidth = 980;
constexpr double baseHeight = 770;
constexpr double channelRowHeight = 40;
constexpr double channelWidth = baseWidth / 16;
constexpr double toggleSize = 12;  // a channel's M and S
constexpr double muteTop = 6;
constexpr double soloTop = 19;
constexpr double meterTop = 32;
constexpr double controlsTop = 68;
constexpr double rowHeight = 16;
constexpr double columnWidth = 192;
constexpr double picturesTop = 340;
constexpr double pictureHeight = 168;
constexpr double pictureWidth = 236;
constexpr double gateTop = 514;
constexpr double gateHeight = 38;
constexpr double gateLeft = 90;  // after the grid's label
constexpr double keyboardTop = 560;
constexpr double keyboardHeight = 52;
constexpr int keyboardKeys = 36;     // three octaves of white and black keys
constexpr int keyboardLowNote = 48;  // C3
constexpr uint8_t auditionVelocity = 100;
// The output's pictures, under the keyboard strip: the oscilloscope on the left, the spectrum on
// the right.
constexpr double outputTop = 618;
constexpr double outputHeight = 144;
constexpr double scopeLeft = 8;
constexpr double outputWidth = 478;
constexpr double spectrumLeft = scopeLeft + outputWidth + 6;
constexpr double scopeSeconds = 0.02;  // the oscilloscope's window, at most 1,024 frames
constexpr size_t scopeMaxFrames = 1'024;
constexpr int spectrumBandCount = 118;  // 4 pixels a band
// Below the spectrum's floor the output counts as silent: nothing is drawn anew.
const float silentAmplitude = static_cast<float>(std::pow(10.0, tickwave::spectrumFloorDb / 20));
constexpr std::array<double, 3> scales = {1.0, 1.5, 2.0};
constexpr uint doubleClickMs = 350;
constexpr size_t maxTyped = 24;  // characters of a typed value

// The preset bar, between the help line and the scale buttons: x and width of each button.
struct BarButton {
  double x, width;
};
constexpr BarButton previousPreset = {420, 20};
constexpr BarButton presetName = {442, 110};
constexpr BarButton nextPreset = {554, 20};
constexpr BarButton applyPreset = {578, 54};
constexpr BarButton copyChannel = {638, 50};
constexpr BarButton pasteChannel = {692, 50};
constexpr BarButton copyAll = {746, 50};

bool inside(const BarButton& b, double x) {
  return x >= b.x && x < b.x + b.width;
}

// A choice's host value is its index; every byte past the last choice means the last one.
uint8_t hostByte(ParamId id, uint8_t byte) {
  const tickwave::ParamMeaning& m = tickwave::paramMeaning(id);
  if (m.unit != tickwave::ParamUnit::Choice) return byte;
  return static_cast<uint8_t>(std::min<size_t>(byte, m.choices.size() - 1));
}

// The tracker layout: Z S X D C V G B H N J M is one octave from C, Q 2 W 3 E R 5 T 6 Y 7 U the
// next; each key's semitone above the strip's lowest C.
int trackerSemitone(uint key) {
  static constexpr std::string_view lower = "zsxdcvgbhnjm";
  static constexpr std::string_view upper = "q2w3er5t6y7u";
  const char c = static_cast<char>(std::tolower(static_cast<int>(key)));
  if (const auto at = lower.find(c); at != std::string_view::npos) return static_cast<int>(at);
  if (const auto at = upper.find(c); at != std::string_view::npos) return 12 + static_cast<int>(at);
  return -1;
}

bool isBlackKey(int semitone) {
  const int s = semitone % 12;
  return s == 1 || s == 3 || s == 6 || s == 8 || s == 10;
}

std::array<int, 128> noneHeld() {
  std::array<int, 128> held{};
  held.fill(-1);
  return held;
}

class TickwaveUI : public UI {
 public:
  TickwaveUI() : UI(static_cast<uint>(baseWidth), static_cast<uint>(baseHeight)) {
    for (int i = 0; i < tickwave::pluginParamCount; ++i) {
      const auto id = static_cast<ParamId>(tickwave::paramIndexInBlock(i));
      values_[static_cast<size_t>(i)] = tickwave::defaultParams[static_cast<size_t>(id)];
    }
    loadSharedResources();  // DPF's embedded DejaVu Sans
    layOutControls();
    rebuildWaveform();
    takeOutputPictures();
  }

 protected:
  // Host → editor: automation, a restored state or another view moves the control.
  void parameterChanged(uint32_t index, float value) override {
    if (index >= values_.size()) return mixerChanged(static_cast<int>(index), value);
    values_[index] = static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f) + 0.5f);
    if (tickwave::paramChannel(static_cast<int>(index)) == channel_) {
      rebuildWaveform();
      repaint();
    }
  }

  // The plugin's meters and the host's mute and solo masks.
  void mixerChanged(int index, float value) {
    if (index >= tickwave::pluginLevelParam) {
      const auto c = static_cast<size_t>(index - tickwave::pluginLevelParam);
      if (c >= levels_.size()) return;
      const bool moved =
          meterWidth(levels_[c]) != meterWidth(value) || (levels_[c] > 1) != (value > 1);
      levels_[c] = value;
      if (!moved) return;  // the same picture: no repaint while a meter creeps
    } else if (index == tickwave::pluginMutedParam || index == tickwave::pluginSoloedParam) {
      const auto mask = static_cast<tickwave::ChannelMask>(std::clamp(value, 0.0f, 65'535.0f));
      (index == tickwave::pluginMutedParam ? muted_ : soloed_) = mask;
    } else {
      return;
    }
    repaint();
  }

  // The host's idle call (about 30 times a second): the output's pictures are drawn anew only
  // while sound arrives, that is when the plugin wrote frames since the last look and they are
  // not all below the spectrum's floor (then once more, to draw the silence). Idle, with the
  // host processing silence or nothing, the editor does not repaint.
  void uiIdle() override {
    if (tap_ == nullptr) return;
    const uint64_t written = tap_->written();
    if (written == tapSeen_) return;
    tapSeen_ = written;
    if (!tap_->copyNewest(heard_.data(), heard_.size()).whole) return;  // look again next time
    float peak = 0;
    for (float s : heard_) peak = std::max(peak, std::fabs(s));
    const bool sounding = peak > silentAmplitude;
    if (!sounding && !showingSound_) return;
    showingSound_ = sounding;
    takeOutputPictures();
    repaint();
  }

  // A program's values arrive as parameter changes.
  void programLoaded(uint32_t) override {}

  // The instruments' text state, as the host restores it: the channels' names come from it (its
  // bytes reach the plugin as parameters too). A state that does not read keeps the names.
  void stateChanged(const char* key, const char* value) override {
    if (std::string_view(key) != "instruments") return;
    tickwave::Instruments instruments;
    std::string message;
    if (!tickwave::instrumentsFromText(value, instruments, message)) return;
    for (size_t c = 0; c < names_.size(); ++c)
      names_[c] = tickwave::channelName(instruments.names[c]);
    repaint();
  }

  void onNanoDisplay() override {
    scale(static_cast<float>(scale_), static_cast<float>(scale_));
    beginPath();
    rect(0, 0, static_cast<float>(baseWidth), static_cast<float>(baseHeight));
    fillColor(24, 26, 30);
    fill();
    fontSize(12);
    drawChannels();
    drawScaleButtons();
    drawControls();
    drawWaveform(pictureLeft(0));
    drawAmplitudeEnvelope(pictureLeft(1));
    drawFilterEnvelope(pictureLeft(2));
    drawFilterResponses(pictureLeft(3));
    drawGate();
    drawKeyboard();
    drawScope();
    drawSpectrum();
  }

  bool onMouse(const MouseEvent& ev) override {
    const double x = ev.pos.getX() / scale_;
    const double y = ev.pos.getY() / scale_;
    if (ev.press && typing_ >= 0) stopTyping();
    if (ev.button == kMouseButtonRight && ev.press) return startTyping(controlAt(x, y));
    if (ev.button != kMouseButtonLeft) return false;
    if (!ev.press) {
      if (dragging_ >= 0) editParameter(static_cast<uint32_t>(dragging_), false);
      dragging_ = -1;
      releaseNote();
      return true;
    }
    if (y < channelRowHeight) return clickChannelRow(x, y);
    if (y < controlsTop) return pickScale(x) || pickPresetBar(x);
    if (y >= keyboardTop + keyboardHeight) return false;  // the output's pictures
    if (y >= keyboardTop) return pressKey(x, y);
    if (y >= gateTop && y < gateTop + gateHeight) return toggleGate(x);
    const int control = controlAt(x, y);
    if (control < 0) return false;
    const bool doubleClick = control == lastClicked_ && ev.time - lastClickTime_ < doubleClickMs;
    lastClicked_ = control;
    lastClickTime_ = ev.time;
    const uint32_t index = hostIndex(controls_[static_cast<size_t>(control)].id);
    const tickwave::ParamMeaning& m =
        tickwave::paramMeaning(controls_[static_cast<size_t>(control)].id);
    if (doubleClick) {
      change(index, tickwave::defaultParams[static_cast<size_t>(m.id)], true);
    } else if (m.unit == tickwave::ParamUnit::Choice) {
      const auto count = static_cast<uint8_t>(m.choices.size());
      change(index, static_cast<uint8_t>((values_[index] + 1) % count), true);
    } else {
      dragging_ = static_cast<int>(index);
      dragStartY_ = y;
      dragStartValue_ = values_[index];
      editParameter(index, true);
    }
    return true;
  }

  bool onCharacterInput(const CharacterInputEvent& ev) override {
    if (typing_ < 0) return false;
    if (ev.character >= 0x20 && ev.character != kKeyDelete && typed_.size() < maxTyped) {
      typed_ += ev.string;
      repaint();
    }
    return true;
  }

  // Dragging up raises the value: one byte per 2 pixels, one per 20 with Shift.
  bool onMotion(const MotionEvent& ev) override {
    if (dragging_ < 0) return false;
    const double pixelsPerByte = (ev.mod & kModifierShift) ? 20 : 2;
    const double moved = (dragStartY_ - ev.pos.getY() / scale_) / pixelsPerByte;
    const double value = std::clamp(std::round(dragStartValue_ + moved), 0.0, 255.0);
    change(static_cast<uint32_t>(dragging_), static_cast<uint8_t>(value), false);
    return true;
  }

  // The computer keyboard plays the selected channel in the tracker layout, unless a value is
  // being typed: then Enter sets it, Escape leaves it, Backspace takes back a character.
  bool onKeyboard(const KeyboardEvent& ev) override {
    if (typing_ >= 0) {
      if (!ev.press) return true;
      if (ev.key == '\r' || ev.key == '\n') {
        commitTyped();
      } else if (ev.key == kKeyEscape) {
        stopTyping();
      } else if (ev.key == kKeyBackspace && !typed_.empty()) {
        typed_.pop_back();
        repaint();
      }
      return true;
    }
    const int semitone = trackerSemitone(ev.key);
    if (semitone < 0) return false;
    const auto note = static_cast<uint8_t>(keyboardLowNote + 12 + semitone);
    if (ev.press == (heldOn_[note] >= 0)) return true;  // the key's repeats
    if (ev.press) {
      holdNote(note);
    } else {
      letGo(note);
    }
    return true;
  }

 private:
  struct Control {
    ParamId id;
    double x, y;
  };

  uint32_t hostIndex(ParamId id) const {
    return static_cast<uint32_t>(channel_ * tickwave::paramCount + static_cast<int>(id));
  }

  // The selected channel's block as the plugin sees it (choices as their indices).
  tickwave::InstrumentParams block() const {
    tickwave::InstrumentParams b{};
    for (int p = 0; p < tickwave::paramCount; ++p) {
      b[static_cast<size_t>(p)] = values_[hostIndex(static_cast<ParamId>(p))];
    }
    return b;
  }

  // Editor → host: a whole gesture is begin, value, end; a drag's values lie inside its gesture.
  void change(uint32_t index, uint8_t value, bool wholeGesture) {
    if (value == values_[index]) return;
    values_[index] = value;
    if (wholeGesture) editParameter(index, true);
    setParameterValue(index, value);
    if (wholeGesture) editParameter(index, false);
    rebuildWaveform();
    repaint();
  }

  // A right click on a control opens it for typing a value in its unit ("1.2 kHz", "-6 dB",
  // "saw"); a bare number is read in the unit the control shows.
  bool startTyping(int control) {
    if (control < 0) return false;
    typing_ = control;
    typed_.clear();
    repaint();
    return true;
  }

  void stopTyping() {
    typing_ = -1;
    typed_.clear();
    repaint();
  }

  // The typed text's nearest byte goes to the host as one gesture; text that is none of the
  // parameter's forms leaves the value as it was.
  void commitTyped() {
    const ParamId id = controls_[static_cast<size_t>(typing_)].id;
    const auto read = tickwave::paramByteFromText(id, typed_, tickwave::BareNumber::Value, block());
    stopTyping();
    if (read) change(hostIndex(id), hostByte(id, read->byte), true);
  }

  bool selectChannel(int channel) {
    channel_ = std::clamp(channel, 0, 15);
    rebuildWaveform();
    repaint();
    return true;
  }

  // The preset library's instruments applied to the selected channel, and a channel copied and
  // pasted: each changed byte reaches the host as a gesture of its own.
  bool pickPresetBar(double x) {
    const auto& presets = tickwave::builtinPresets();
    if (presets.empty()) return false;
    if (inside(previousPreset, x)) {
      preset_ = (preset_ + presets.size() - 1) % presets.size();
    } else if (inside(nextPreset, x)) {
      preset_ = (preset_ + 1) % presets.size();
    } else if (inside(applyPreset, x)) {
      applyBlock(presets[preset_].params);
    } else if (inside(copyChannel, x)) {
      copyText(tickwave::channelToText(channel_, block(), nameBytes(channel_)));
    } else if (inside(pasteChannel, x)) {
      pasteText();
    } else if (inside(copyAll, x)) {
      copyText(allInstrumentsText());
    } else {
      return false;
    }
    repaint();
    return true;
  }

  // Copy and Paste go through the system clipboard as song text, so a channel's instrument
  // pastes into a song text in any text editor, onto another channel, or into another
  // instance; Copy all gives the sixteen instruments as one song text.
  void copyText(const std::string& text) {
    getWindow().setClipboard(nullptr, text.c_str(), text.size() + 1);
  }

  // The clipboard's song text: its instrument for the selected channel (see pastedInstrument);
  // text that is no song text changes nothing. The bytes reach the host as parameter changes;
  // the name is not a parameter and stays as it is.
  void pasteText() {
    size_t size = 0;
    const auto* data = static_cast<const char*>(getWindow().getClipboard(size));
    if (data == nullptr || size == 0) return;
    std::string_view text(data, size);
    if (text.back() == '\0') text.remove_suffix(1);
    if (const auto pasted = tickwave::pastedInstrument(text, channel_)) applyBlock(pasted->params);
  }

  std::string allInstrumentsText() const {
    tickwave::Instruments all;
    for (int c = 0; c < 16; ++c) {
      for (int p = 0; p < tickwave::paramCount; ++p) {
        all.params[static_cast<size_t>(c)][static_cast<size_t>(p)] =
            values_[static_cast<size_t>(c * tickwave::paramCount + p)];
      }
      all.names[static_cast<size_t>(c)] = nameBytes(c);
    }
    return tickwave::instrumentsToText(all);
  }

  tickwave::InstrumentName nameBytes(int channel) const {
    tickwave::InstrumentName bytes{};
    const std::string& name = names_[static_cast<size_t>(channel)];
    std::copy_n(name.begin(), std::min(name.size(), bytes.size()), bytes.begin());
    return bytes;
  }

  // Every shown byte of the selected channel set to the block's (Reserved stays as it is).
  void applyBlock(const tickwave::InstrumentParams& params) {
    for (int p = 0; p < tickwave::paramCount; ++p) {
      const auto id = static_cast<ParamId>(p);
      if (tickwave::paramMeaning(id).hidden) continue;
      change(hostIndex(id), hostByte(id, params[static_cast<size_t>(p)]), true);
    }
  }

  bool pickScale(double x) {
    for (size_t i = 0; i < scales.size(); ++i) {
      const double left = baseWidth - 180 + static_cast<double>(i) * 60;
      if (x < left || x >= left + 56) continue;
      scale_ = scales[i];
      setSize(static_cast<uint>(baseWidth * scale_), static_cast<uint>(baseHeight * scale_));
      repaint();
      return true;
    }
    return false;
  }

  // One column per section, the parameters in the table's order; Reserved is not shown.
  void layOutControls() {
    std::string_view section;
    double x = -columnWidth;
    double y = 0;
    for (int p = 0; p < tickwave::paramCount; ++p) {
      const tickwave::ParamMeaning& m = tickwave::paramMeaning(static_cast<ParamId>(p));
      if (m.hidden) continue;
      if (m.section != section) {
        section = m.section;
        x += columnWidth;
        y = controlsTop + rowHeight;
      }
      controls_.push_back({m.id, x + 6, y});
      y += rowHeight;
    }
  }

  int controlAt(double x, double y) const {
    for (size_t c = 0; c < controls_.size(); ++c) {
      const Control& k = controls_[c];
      if (x >= k.x && x < k.x + columnWidth - 12 && y >= k.y && y < k.y + rowHeight - 2) {
        return static_cast<int>(c);
      }
    }
    return -1;
  }

  void rebuildWaveform() { period_ = tickwave::waveformPeriod(block()); }

  void label(double x, double y, const std::string& words, Align align = ALIGN_LEFT) {
    textAlign(align | ALIGN_MIDDLE);
    text(static_cast<float>(x), static_cast<float>(y), words.c_str(), nullptr);
  }

  void box(double x, double y, double w, double h, Color c) {
    beginPath();
    rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
         static_cast<float>(h));
    fillColor(c);
    fill();
  }

  // A channel's button: its number and name on the left, mute (M) and solo (S) on the right, its
  // level meter along the bottom. A channel not heard is drawn dim.
  void drawChannels() {
    const double w = channelWidth;
    const tickwave::ChannelMask heard = tickwave::heardChannelsOf(muted_, soloed_);
    for (int c = 0; c < 16; ++c) {
      const double x = c * w;
      box(x + 2, 4, w - 4, channelRowHeight - 8,
          c == channel_ ? Color(70, 120, 200) : Color(50, 54, 62));
      drawToggle(x, muteTop, muted_ >> c & 1, "M", Color(230, 140, 60));
      drawToggle(x, soloTop, soloed_ >> c & 1, "S", Color(230, 210, 80));
      drawMeter(x, levels_[static_cast<size_t>(c)]);
      if (heard >> c & 1) {
        fillColor(230, 230, 230);
      } else {
        fillColor(120, 120, 120);
      }
      const double middle = x + (w - toggleSize - 4) / 2;
      const std::string& name = names_[static_cast<size_t>(c)];
      if (name.empty()) {
        label(middle, channelRowHeight / 2 - 2, std::to_string(c + 1), ALIGN_CENTER);
        continue;
      }
      // The number over the name, the name cut to the space left of the toggles.
      fontSize(10);
      label(middle, 11, std::to_string(c + 1), ALIGN_CENTER);
      fontSize(11);
      const double room = w - toggleSize - 10;
      scissor(static_cast<float>(x + 4), 4, static_cast<float>(room), channelRowHeight - 8);
      Rectangle<float> bounds;
      if (textBounds(0, 0, name.c_str(), nullptr, bounds) > room) {
        label(x + 4, 24, name);  // too wide: its start shows
      } else {
        label(middle, 24, name, ALIGN_CENTER);
      }
      resetScissor();
      fontSize(12);
    }
  }

  void drawToggle(double x, double top, bool on, const char* letter, Color lit) {
    box(x + channelWidth - toggleSize - 4, top, toggleSize, toggleSize,
        on ? lit : Color(36, 40, 48));
    fillColor(on ? Color(20, 20, 20) : Color(150, 150, 150));
    fontSize(9);
    label(x + channelWidth - 4 - toggleSize / 2, top + toggleSize / 2, letter, ALIGN_CENTER);
    fontSize(12);
  }

  // −48 to 0 dB across the button, in whole pixels at 100 %.
  static int meterWidth(float level) {
    const double db = level > 0 ? 20 * std::log10(static_cast<double>(level)) : -96;
    return static_cast<int>((channelWidth - 8) * std::clamp((db + 48) / 48, 0.0, 1.0));
  }

  // Red once a channel's peak passes full scale.
  void drawMeter(double x, float level) {
    box(x + 4, meterTop, channelWidth - 8, 3, Color(30, 32, 38));
    box(x + 4, meterTop, meterWidth(level), 3,
        level > 1 ? Color(230, 70, 60) : Color(90, 200, 110));
  }

  // A click on a channel's M or S switches its bit, sent to the host as one gesture; elsewhere
  // on the button selects the channel.
  bool clickChannelRow(double x, double y) {
    const int c = std::clamp(static_cast<int>(x / channelWidth), 0, 15);
    const bool onToggles = x >= c * channelWidth + channelWidth - toggleSize - 4;
    if (onToggles && y >= muteTop && y < muteTop + toggleSize) {
      return switchMixerBit(tickwave::pluginMutedParam, muted_, c);
    }
    if (onToggles && y >= soloTop && y < soloTop + toggleSize) {
      return switchMixerBit(tickwave::pluginSoloedParam, soloed_, c);
    }
    return selectChannel(c);
  }

  bool switchMixerBit(int index, tickwave::ChannelMask& mask, int channel) {
    mask = static_cast<tickwave::ChannelMask>(mask ^ (1u << channel));
    const auto i = static_cast<uint32_t>(index);
    editParameter(i, true);
    setParameterValue(i, mask);
    editParameter(i, false);
    repaint();
    return true;
  }

  void drawScaleButtons() {
    for (size_t i = 0; i < scales.size(); ++i) {
      const double left = baseWidth - 180 + static_cast<double>(i) * 60;
      box(left, channelRowHeight + 4, 56, 20,
          scales[i] == scale_ ? Color(70, 120, 200) : Color(50, 54, 62));
      fillColor(230, 230, 230);
      label(left + 28, channelRowHeight + 14,
            std::to_string(static_cast<int>(scales[i] * 100)) + " %", ALIGN_CENTER);
    }
    fillColor(160, 170, 190);
    label(8, channelRowHeight + 14,
          "Ch " + std::to_string(channel_ + 1) +
              ": drag, Shift fine; double-click default; right-click type");
    drawPresetBar();
  }

  void drawPresetBar() {
    const auto& presets = tickwave::builtinPresets();
    const double y = channelRowHeight + 4;
    for (const BarButton& b :
         {previousPreset, nextPreset, applyPreset, copyChannel, pasteChannel, copyAll}) {
      box(b.x, y, b.width, 20, Color(50, 54, 62));
    }
    box(presetName.x, y, presetName.width, 20, Color(36, 40, 48));
    fillColor(230, 230, 230);
    const double middle = y + 10;
    label(previousPreset.x + previousPreset.width / 2, middle, "<", ALIGN_CENTER);
    label(nextPreset.x + nextPreset.width / 2, middle, ">", ALIGN_CENTER);
    label(presetName.x + presetName.width / 2, middle, presets.empty() ? "" : presets[preset_].name,
          ALIGN_CENTER);
    label(applyPreset.x + applyPreset.width / 2, middle, "Apply", ALIGN_CENTER);
    label(copyChannel.x + copyChannel.width / 2, middle, "Copy", ALIGN_CENTER);
    label(pasteChannel.x + pasteChannel.width / 2, middle, "Paste", ALIGN_CENTER);
    label(copyAll.x + copyAll.width / 2, middle, "Copy all", ALIGN_CENTER);
  }

  void drawControls() {
    const tickwave::InstrumentParams b = block();
    std::string_view section;
    for (size_t c = 0; c < controls_.size(); ++c) {
      const Control& k = controls_[c];
      const tickwave::ParamMeaning& m = tickwave::paramMeaning(k.id);
      if (m.section != section) {
        section = m.section;
        fillColor(140, 180, 240);
        label(k.x, k.y - rowHeight / 2, std::string(section));
      }
      const uint8_t byte = b[static_cast<size_t>(k.id)];
      const double max = m.unit == tickwave::ParamUnit::Choice ? m.choices.size() - 1 : 255;
      const double width = columnWidth - 12;
      box(k.x, k.y, width, rowHeight - 2, Color(40, 43, 50));
      box(k.x, k.y, width * byte / max, rowHeight - 2, Color(55, 80, 120));
      fillColor(220, 220, 220);
      label(k.x + 4, k.y + rowHeight / 2 - 1, std::string(m.name));
      if (static_cast<int>(c) == typing_) {
        box(k.x + width / 2, k.y, width / 2, rowHeight - 2, Color(230, 230, 230));
        fillColor(20, 20, 20);
        label(k.x + width - 4, k.y + rowHeight / 2 - 1, typed_ + "|", ALIGN_RIGHT);
        continue;
      }
      label(k.x + width - 4, k.y + rowHeight / 2 - 1,
            tickwave::paramValueText(k.id, byte, b, tickwave::MinusSign::Typographic), ALIGN_RIGHT);
    }
  }

  void frame(double x, double y, double w, double h, const char* title) {
    box(x, y, w, h, Color(16, 18, 22));
    fillColor(140, 180, 240);
    label(x + 6, y + 10, title);
  }

  static double pictureLeft(int k) { return 8 + k * (pictureWidth + 6); }

  void polyline(const std::vector<std::pair<double, double>>& points) {
    beginPath();
    for (size_t i = 0; i < points.size(); ++i) {
      const auto x = static_cast<float>(points[i].first);
      const auto y = static_cast<float>(points[i].second);
      if (i == 0) {
        moveTo(x, y);
      } else {
        lineTo(x, y);
      }
    }
  }

  void drawWaveform(double x) {
    const double y = picturesTop, w = pictureWidth, h = pictureHeight;
    frame(x, y, w, h, "Waveform: one period");
    float peak = 1e-9f;
    for (float s : period_) peak = std::max(peak, std::fabs(s));
    std::vector<std::pair<double, double>> points;
    for (size_t i = 0; i < period_.size(); ++i) {
      points.emplace_back(x + w * static_cast<double>(i) / static_cast<double>(period_.size() - 1),
                          y + h / 2 + 6 - (h / 2 - 16) * period_[i] / peak);
    }
    polyline(points);
    strokeColor(120, 220, 140);
    strokeWidth(2);
    stroke();
  }

  // An envelope's corners on a time axis; level(v) places a corner's level between 0 (bottom)
  // and 1 (top). A held sustain is marked by a dashed end.
  template <class Level>
  void drawEnvelope(double x, const tickwave::EnvelopePicture& picture, Level level, Color c) {
    const double y = picturesTop, w = pictureWidth, h = pictureHeight;
    const double total = std::max(picture.corners.back().seconds, 1e-6);
    const double top = y + 22, bottom = y + h - 18, plotW = w - 16;
    std::vector<std::pair<double, double>> points;
    for (const tickwave::EnvelopePoint& p : picture.corners) {
      points.emplace_back(x + 8 + plotW * p.seconds / total,
                          bottom - (bottom - top) * std::clamp(level(p.level), 0.0, 1.0));
    }
    polyline(points);
    strokeColor(c);
    strokeWidth(2);
    stroke();
    fillColor(160, 170, 190);
    label(x + w - 8, y + h - 8,
          std::string(picture.held ? "held; " : "") +
              std::to_string(static_cast<int>(std::round(total * 1000))) + " ms",
          ALIGN_RIGHT);
  }

  void drawAmplitudeEnvelope(double x) {
    frame(x, picturesTop, pictureWidth, pictureHeight, "Amplitude envelope");
    drawEnvelope(
        x, tickwave::amplitudeEnvelopePicture(block()), [](double a) { return a; },
        Color(240, 180, 90));
  }

  // The cut-off on a logarithmic axis from 10 Hz to 22 kHz.
  void drawFilterEnvelope(double x) {
    frame(x, picturesTop, pictureWidth, pictureHeight, "Voice filter cut-off");
    drawEnvelope(x, tickwave::filterEnvelopePicture(block()), logFrequency, Color(200, 140, 240));
  }

  static double logFrequency(double hz) {
    return std::log(std::max(hz, 10.0) / 10) / std::log(22'000.0 / 10);
  }

  // Both channel sections in dB (+24 to −48) over 20 Hz to 20 kHz, logarithmic.
  void drawFilterResponses(double x) {
    const double y = picturesTop, w = pictureWidth, h = pictureHeight;
    frame(x, y, w, h, "Channel low-pass, high-pass");
    const double top = y + 22, bottom = y + h - 8;
    const tickwave::InstrumentParams b = block();
    auto py = [&](double db) {
      return top + (bottom - top) * (24 - std::clamp(db, -48.0, 24.0)) / 72;
    };
    box(x + 4, py(0), w - 8, 1, Color(60, 64, 72));  // 0 dB
    std::vector<std::pair<double, double>> low, high;
    for (int i = 0; i <= 200; ++i) {
      const double hz = 20 * std::pow(1'000.0, i / 200.0);
      const tickwave::FilterResponse r = tickwave::channelFilterResponse(b, hz);
      const double px = x + 4 + (w - 8) * i / 200.0;
      low.emplace_back(px, py(r.lowPassDb));
      high.emplace_back(px, py(r.highPassDb));
    }
    polyline(low);
    strokeColor(90, 200, 230);
    strokeWidth(2);
    stroke();
    polyline(high);
    strokeColor(230, 110, 110);
    stroke();
  }

  // The 32 steps of the gate, open steps lit; a click anywhere on it switches StepGate.
  void drawGate() {
    fillColor(140, 180, 240);
    label(8, gateTop + gateHeight / 2, "Step gate");
    const auto open = tickwave::gatePicture(block());
    const double w = (baseWidth - gateLeft - 8) / tickwave::gateSteps;
    for (int k = 0; k < tickwave::gateSteps; ++k) {
      box(gateLeft + k * w + 1, gateTop + 4, w - 2, gateHeight - 8,
          open[static_cast<size_t>(k)] ? Color(90, 170, 110) : Color(40, 43, 50));
    }
  }

  bool toggleGate(double x) {
    if (x < gateLeft) return false;
    const uint32_t index = hostIndex(ParamId::StepGate);
    change(index, values_[index] != 0 ? 0 : 1, true);
    return true;
  }

  void drawKeyboard() {
    const double w = (baseWidth - 16) / keyboardKeys;
    for (int k = 0; k < keyboardKeys; ++k) {
      const bool black = isBlackKey(k);
      const bool down = heldOn_[static_cast<size_t>(keyboardLowNote + k)] >= 0;
      box(8 + k * w, keyboardTop, w - 2, keyboardHeight,
          down    ? Color(70, 120, 200)
          : black ? Color(30, 30, 30)
                  : Color(210, 210, 210));
    }
  }

  bool pressKey(double x, double) {
    const int k = static_cast<int>((x - 8) / ((baseWidth - 16) / keyboardKeys));
    if (k < 0 || k >= keyboardKeys) return false;
    mouseNote_ = keyboardLowNote + k;
    holdNote(static_cast<uint8_t>(mouseNote_));
    repaint();
    return true;
  }

  void releaseNote() {
    if (mouseNote_ < 0) return;
    letGo(static_cast<uint8_t>(mouseNote_));
    mouseNote_ = -1;
    repaint();
  }

  // A note of the keyboard strip or the computer keyboard starts on the selected channel, and
  // its note-off goes to that channel, whichever is selected by the time the key is let go.
  void holdNote(uint8_t note) {
    heldOn_[note] = channel_;
    sendNote(static_cast<uint8_t>(channel_), note, auditionVelocity);
  }
  void letGo(uint8_t note) {
    if (heldOn_[note] < 0) return;
    sendNote(static_cast<uint8_t>(heldOn_[note]), note, 0);
    heldOn_[note] = -1;
  }

  // The newest frames the host heard and their pictures: the oscilloscope's window (a trace of
  // heard_) and the spectrum's bands in dB.
  void takeOutputPictures() {
    const double rate = getSampleRate() > 0 ? getSampleRate() : 44'100;
    const size_t width = std::min(scopeMaxFrames, static_cast<size_t>(rate * scopeSeconds));
    const tickwave::ScopeTrace trace = tickwave::scopeTrace(heard_, width);
    scope_.assign(heard_.begin() + static_cast<std::ptrdiff_t>(trace.start),
                  heard_.begin() + static_cast<std::ptrdiff_t>(trace.start + width));
    bands_ = tickwave::spectrumBands(tickwave::spectrumDb(heard_), rate, spectrumBandCount);
  }

  // Without the plugin instance (an LV2 host without instance access) both panes say so.
  bool drawnWithoutAudio(double x) {
    if (tap_ != nullptr) return false;
    fillColor(160, 170, 190);
    label(x + outputWidth / 2, outputTop + outputHeight / 2, "The host gives the editor no audio",
          ALIGN_CENTER);
    return true;
  }

  // The output's mono mix, −1 to +1 (full scale) over the pane's height, 20 ms across (at most
  // 1,024 frames), starting at a rising zero crossing.
  void drawScope() {
    const double x = scopeLeft, y = outputTop, w = outputWidth, h = outputHeight;
    frame(x, y, w, h, "Output: oscilloscope");
    const double middle = y + h / 2 + 6, half = h / 2 - 16;
    if (drawnWithoutAudio(x)) return;
    box(x + 4, middle, w - 8, 1, Color(60, 64, 72));
    std::vector<std::pair<double, double>> points;
    for (size_t i = 0; i < scope_.size(); ++i) {
      const double level = std::clamp(static_cast<double>(scope_[i]), -1.0, 1.0);
      points.emplace_back(x + 4 + (w - 8) * static_cast<double>(i) / (scope_.size() - 1),
                          middle - half * level);
    }
    polyline(points);
    strokeColor(120, 220, 140);
    strokeWidth(1.5f);
    stroke();
  }

  // The output's spectrum: bands over 20 Hz to 20 kHz (logarithmic), 0 dB (full scale) at the
  // top to the floor at the bottom.
  void drawSpectrum() {
    const double x = spectrumLeft, y = outputTop, w = outputWidth, h = outputHeight;
    frame(x, y, w, h, "Output: spectrum, 0 to -100 dB");
    if (drawnWithoutAudio(x)) return;
    const double top = y + 22, bottom = y + h - 4;
    const double bandWidth = (w - 8) / static_cast<double>(bands_.size());
    for (size_t b = 0; b < bands_.size(); ++b) {
      const double fraction = (bands_[b] - tickwave::spectrumFloorDb) / -tickwave::spectrumFloorDb;
      const double height = (bottom - top) * std::clamp(fraction, 0.0, 1.0);
      if (height < 0.5) continue;
      box(x + 4 + static_cast<double>(b) * bandWidth, bottom - height, bandWidth - 1, height,
          Color(90, 200, 230));
    }
  }

  const tickwave::OutputTap* tap_ = tickwave::pluginOutputTap(getPluginInstancePointer());
  uint64_t tapSeen_ = 0;       // the tap's write count at the last look
  bool showingSound_ = false;  // the output's pictures show sound, not silence
  std::vector<float> heard_ = std::vector<float>(tickwave::spectrumPoints);
  std::vector<float> scope_;
  std::vector<double> bands_;
  std::array<uint8_t, tickwave::pluginParamCount> values_{};
  std::array<std::string, 16> names_;  // each channel's instrument name; empty: none
  std::array<float, 16> levels_{};     // each channel's meter, linear peak
  tickwave::ChannelMask muted_ = 0;
  tickwave::ChannelMask soloed_ = 0;
  std::vector<Control> controls_;
  std::vector<float> period_;
  std::array<int, 128> heldOn_ = noneHeld();  // the channel each held note sounds on; -1: up
  int channel_ = 0;
  double scale_ = 1;
  int dragging_ = -1;
  double dragStartY_ = 0;
  double dragStartValue_ = 0;
  int lastClicked_ = -1;
  uint lastClickTime_ = 0;
  int mouseNote_ = -1;
  int typing_ = -1;  // the control a value is typed into, or -1
  std::string typed_;
  size_t preset_ = 0;
};

}  // namespace

UI* createUI() {
  return new TickwaveUI();
}

END_NAMESPACE_DISTRHO
