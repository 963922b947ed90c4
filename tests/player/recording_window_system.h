// A window system for tests: real SDL windows underneath, every call written to a timeline, a
// scripted clock, and a hook at the start of every drain of the message queue.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window_system.h"
#include "timeline.h"

namespace tickwave {

// Hands every call on to the window system it wraps (SDL on its windowless
// driver in the tests) and appends a line for it to the timeline, except
// tickCount, which reads the script. Main thread only.
class RecordingWindowSystem final : public WindowSystem {
 public:
  RecordingWindowSystem(WindowSystem& inner, Timeline& timeline)
      : inner_(inner), timeline_(timeline) {}

  // Successive tick counts (ms); once used up, the last one is read again and
  // again. Each read is written as "tickCount N".
  std::vector<uint32_t> clock = {0};
  // Called at the start of each drain of the message queue (a peekMessage
  // after one that found the queue empty, or the first), with the drain's
  // number counted from 0. Drains are written as "pump N".
  std::function<void(int drain)> onDrain;
  // A loop that has drained this often without ending is ended through
  // quitRequested, and ranAway is set.
  int drainLimit = 100'000;
  bool ranAway = false;

  InstanceHandle moduleHandle() override;
  bool registerClass(const WindowClass& windowClass) override;
  bool unregisterClass(const char* className, InstanceHandle instance) override;
  WindowHandle createWindow(const WindowCreation& creation) override;
  bool destroyWindow(WindowHandle window) override;
  bool windowRect(WindowHandle window, Rect& rect) override;
  int32_t screenWidth() override;
  int32_t screenHeight() override;
  bool setWindowPosition(WindowHandle window, int32_t x, int32_t y) override;
  void showWindow(WindowHandle window) override;
  void setForegroundWindow(WindowHandle window) override;
  void setFocus(WindowHandle window) override;
  bool setWindowText(WindowHandle window, const char* text) override;
  bool peekMessage(Message& message) override;
  void translateMessage(const Message& message) override;
  intptr_t dispatchMessage(const Message& message) override;
  intptr_t defaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam) override;
  uint32_t tickCount() override;

 private:
  void note(const std::string& line) { timeline_.add(line); }

  WindowSystem& inner_;
  Timeline& timeline_;
  size_t clockRead_ = 0;
  int drains_ = 0;
  bool queueWasEmpty_ = true;
};

}  // namespace tickwave
