// A window system for tests: real SDL windows underneath, every call written to a timeline, a
// scripted clock, and a hook at the start of every drain of the message queue.
#include "recording_window_system.h"

#include <algorithm>

#include "app/player.h"

namespace tickwave {

InstanceHandle RecordingWindowSystem::moduleHandle() {
  return inner_.moduleHandle();
}

bool RecordingWindowSystem::registerClass(const WindowClass& windowClass) {
  // The line is added before the call is handed on, so it is written whether or not the inner call
  // succeeds.
  note(std::string("registerClass ") + windowClass.className);
  return inner_.registerClass(windowClass);
}

bool RecordingWindowSystem::unregisterClass(const char* className, InstanceHandle instance) {
  note(std::string("unregisterClass ") + className);
  return inner_.unregisterClass(className, instance);
}

WindowHandle RecordingWindowSystem::createWindow(const WindowCreation& creation) {
  note("createWindow");
  return inner_.createWindow(creation);
}

bool RecordingWindowSystem::destroyWindow(WindowHandle window) {
  note("destroyWindow");
  return inner_.destroyWindow(window);
}

// This call is handed on but not written to the timeline, so the expected line lists in the tests
// leave it out.
bool RecordingWindowSystem::windowRect(WindowHandle window, Rect& rect) {
  return inner_.windowRect(window, rect);
}

int32_t RecordingWindowSystem::screenWidth() {
  return inner_.screenWidth();
}

int32_t RecordingWindowSystem::screenHeight() {
  return inner_.screenHeight();
}

bool RecordingWindowSystem::setWindowPosition(WindowHandle window, int32_t x, int32_t y) {
  note("setWindowPosition");
  return inner_.setWindowPosition(window, x, y);
}

void RecordingWindowSystem::showWindow(WindowHandle window) {
  note("showWindow");
  inner_.showWindow(window);
}

void RecordingWindowSystem::setForegroundWindow(WindowHandle window) {
  inner_.setForegroundWindow(window);
}

void RecordingWindowSystem::setFocus(WindowHandle window) {
  inner_.setFocus(window);
}

bool RecordingWindowSystem::setWindowText(WindowHandle window, const char* text) {
  note(std::string("setWindowText ") + text);
  return inner_.setWindowText(window, text);
}

// A drain begins on the first call and on any call after one that found the queue empty, so a run
// of queued messages counts as one drain. The "pump N" line and the hook come before the inner
// read, so a key pushed by onDrain is read in that same drain.
bool RecordingWindowSystem::peekMessage(Message& message) {
  if (queueWasEmpty_) {
    note("pump " + std::to_string(drains_));
    if (onDrain) onDrain(drains_);
    // drains_ counts drains started, so with drainLimit 100,000 the drain numbered 100,000 takes
    // it to 100,001 and sets ranAway. ranAway is set once, and quit is requested once.
    if (++drains_ > drainLimit && !ranAway) {
      ranAway = true;
      quitRequested.store(true);
    }
  }
  // An empty inner queue marks the next call as the start of a new drain.
  queueWasEmpty_ = !inner_.peekMessage(message);
  return !queueWasEmpty_;
}

void RecordingWindowSystem::translateMessage(const Message& message) {
  inner_.translateMessage(message);
}

intptr_t RecordingWindowSystem::dispatchMessage(const Message& message) {
  return inner_.dispatchMessage(message);
}

intptr_t RecordingWindowSystem::defaultWindowProc(WindowHandle window, uint32_t message,
                                                  uintptr_t wParam, intptr_t lParam) {
  return inner_.defaultWindowProc(window, message, wParam, lParam);
}

uint32_t RecordingWindowSystem::tickCount() {
  // Reads past the end of the script repeat its last value: with clock {100, 101} the reads give
  // 100, 101, 101, and so on.
  const uint32_t now = clock[std::min(clockRead_, clock.size() - 1)];
  ++clockRead_;
  note("tickCount " + std::to_string(now));
  return now;
}

}  // namespace tickwave
