// Windows, their messages and the tick count over SDL2's video subsystem.
#include "platform/sdl/sdl_window_system.h"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "platform/sdl/virtual_key_map.h"
#include "platform/virtual_key.h"

namespace tickwave {

namespace {

// The one module of the program; any non-null value serves as its handle.
int moduleTag;

WindowHandle toHandle(uintptr_t serial) {
  return reinterpret_cast<WindowHandle>(serial);
}
uintptr_t toSerial(WindowHandle window) {
  return reinterpret_cast<uintptr_t>(window);
}

// Key message lParam as Windows lays it out: repeat count in bits 0-15, scan
// code in 16-23, Alt held in bit 29, previous key state in 30, released in 31.
intptr_t keyParam(const SDL_KeyboardEvent& key) {
  uint32_t bits = 1u | (static_cast<uint32_t>(key.keysym.scancode) & 0xFF) << 16;
  if (key.keysym.mod & KMOD_ALT) bits |= 1u << 29;
  if (key.repeat || key.state == SDL_RELEASED) bits |= 1u << 30;
  if (key.state == SDL_RELEASED) bits |= 1u << 31;
  return static_cast<intptr_t>(static_cast<int32_t>(bits));
}

}  // namespace

SdlWindowSystem::SdlWindowSystem() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

SdlWindowSystem::~SdlWindowSystem() {
  for (auto& [serial, window] : windows_) SDL_DestroyWindow(window.sdlWindow);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

InstanceHandle SdlWindowSystem::moduleHandle() {
  return reinterpret_cast<InstanceHandle>(&moduleTag);
}

bool SdlWindowSystem::registerClass(const WindowClass& windowClass) {
  if (!windowClass.className || !windowClass.windowProc) return false;
  return classes_
      .try_emplace(windowClass.className,
                   RegisteredClass{windowClass.windowProc, windowClass.instance})
      .second;
}

bool SdlWindowSystem::unregisterClass(const char* className, InstanceHandle instance) {
  const auto found = classes_.find(className ? className : "");
  if (found == classes_.end() || found->second.instance != instance) return false;
  for (const auto& [serial, window] : windows_) {
    if (window.className == found->first) return false;
  }
  classes_.erase(found);
  return true;
}

bool SdlWindowSystem::startVideo() {
  if (videoStarted_) return true;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (asked && *asked) {
    videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return videoStarted_;
  }
  // Left to itself SDL falls back to drivers that show nothing (offscreen,
  // dummy) when no display can be reached. A window there could never be seen
  // or get a key, so they serve only when asked for by name; otherwise no
  // display means no window.
  for (int i = 0; i < SDL_GetNumVideoDrivers() && !videoStarted_; ++i) {
    const std::string_view name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name.data());
    videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return videoStarted_;
}

WindowHandle SdlWindowSystem::createWindow(const WindowCreation& creation) {
  const auto found = classes_.find(creation.className ? creation.className : "");
  if (found == classes_.end() || !startVideo()) return nullptr;

  Uint32 flags = SDL_WINDOW_HIDDEN;
  const bool framed = (creation.style & windowStyle::caption) == windowStyle::caption;
  if (!framed) flags |= SDL_WINDOW_BORDERLESS;
  // SDL sizes the client area; the request is for the outer size, so the frame
  // is taken off. SDL learns the frame only when the window is first shown, so
  // the window manager is asked for it now. SDL needs at least 1 × 1: under a
  // title bar the outer height grows to the frame's height plus 1.
  SDL_Window* sdlWindow =
      SDL_CreateWindow(creation.title ? creation.title : "", creation.x, creation.y,
                       std::max(creation.width, 1), std::max(creation.height, 1), flags);
  if (!sdlWindow) return nullptr;
  FrameExtents frame = sdlFrame(sdlWindow);
  const bool sdlKnowsFrame = frame.left + frame.right + frame.top + frame.bottom > 0;
  if (!sdlKnowsFrame && framed) frame = requestFrameExtents(sdlWindow);
  if (frame.left + frame.right + frame.top + frame.bottom > 0) {
    SDL_SetWindowSize(sdlWindow, std::max(creation.width - frame.left - frame.right, 1),
                      std::max(creation.height - frame.top - frame.bottom, 1));
  }
  const Window made{sdlWindow, found->first, found->second.windowProc,
                    sdlKnowsFrame ? FrameExtents{} : frame};
  placeOuter(made, creation.x, creation.y);
  const uintptr_t serial = nextWindow_++;
  windows_.emplace(serial, made);
  return toHandle(serial);
}

bool SdlWindowSystem::destroyWindow(WindowHandle window) {
  Window* w = find(window);
  if (!w) return false;
  // As on Windows, the procedure gets the destroy message while the window
  // still exists.
  w->windowProc(*this, window, windowMessage::destroy, 0, 0);
  const auto found = windows_.find(toSerial(window));
  if (found == windows_.end()) return true;
  SDL_DestroyWindow(found->second.sdlWindow);
  windows_.erase(found);
  return true;
}

FrameExtents SdlWindowSystem::sdlFrame(SDL_Window* window) {
  FrameExtents frame;
  if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) {
    return {};
  }
  return frame;
}

void SdlWindowSystem::placeOuter(const Window& window, int32_t x, int32_t y) {
  // Once SDL knows the frame it places the client area; before, the window
  // manager puts the frame's corner where the window is asked to go.
  const FrameExtents frame = sdlFrame(window.sdlWindow);
  SDL_SetWindowPosition(window.sdlWindow, x + frame.left, y + frame.top);
}

bool SdlWindowSystem::windowRect(WindowHandle window, Rect& rect) {
  const Window* w = find(window);
  if (!w) return false;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  SDL_GetWindowPosition(w->sdlWindow, &x, &y);
  SDL_GetWindowSize(w->sdlWindow, &width, &height);
  const FrameExtents shown = sdlFrame(w->sdlWindow);
  if (shown.left + shown.right + shown.top + shown.bottom > 0) {
    // SDL's position is the client area's.
    rect = {x - shown.left, y - shown.top, x + width + shown.right, y + height + shown.bottom};
  } else {
    // Not shown yet: the position is the outer corner's, and the frame the one
    // the window manager gave word of.
    const FrameExtents& f = w->frame;
    rect = {x, y, x + width + f.left + f.right, y + height + f.top + f.bottom};
  }
  return true;
}

int32_t SdlWindowSystem::screenWidth() {
  SDL_DisplayMode mode;
  if (!videoStarted_ || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  return mode.w;
}

int32_t SdlWindowSystem::screenHeight() {
  SDL_DisplayMode mode;
  if (!videoStarted_ || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  return mode.h;
}

bool SdlWindowSystem::setWindowPosition(WindowHandle window, int32_t x, int32_t y) {
  const Window* w = find(window);
  if (!w) return false;
  placeOuter(*w, x, y);
  return true;
}

void SdlWindowSystem::showWindow(WindowHandle window) {
  if (const Window* w = find(window)) SDL_ShowWindow(w->sdlWindow);
}

void SdlWindowSystem::setForegroundWindow(WindowHandle window) {
  if (const Window* w = find(window)) SDL_RaiseWindow(w->sdlWindow);
}

void SdlWindowSystem::setFocus(WindowHandle window) {
  if (const Window* w = find(window)) SDL_SetWindowInputFocus(w->sdlWindow);
}

bool SdlWindowSystem::setWindowText(WindowHandle window, const char* text) {
  const Window* w = find(window);
  if (!w) return false;
  SDL_SetWindowTitle(w->sdlWindow, text ? text : "");
  return true;
}

bool SdlWindowSystem::peekMessage(Message& message) {
  if (!videoStarted_) return false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (translateEvent(event, message)) return true;
  }
  return false;
}

bool SdlWindowSystem::translateEvent(const SDL_Event& event, Message& message) const {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Keys go to the window that has the keyboard focus; none has it, none
      // gets them.
      const WindowHandle window = handleOf(event.key.windowID);
      const uint32_t code = virtualKeyFor(event.key.keysym.sym);
      if (!window || code == 0) return false;
      const bool down = event.type == SDL_KEYDOWN;
      // As on Windows, Alt and the keys pressed with it, and F10, are system keys.
      const bool system = code == virtualKey::alt || code == virtualKey::f10 ||
                          (event.key.keysym.mod & KMOD_ALT) != 0;
      message.window = window;
      message.message = system ? (down ? windowMessage::sysKeyDown : windowMessage::sysKeyUp)
                               : (down ? windowMessage::keyDown : windowMessage::keyUp);
      message.wParam = code;
      message.lParam = keyParam(event.key);
      return true;
    }
    case SDL_WINDOWEVENT: {
      const WindowHandle window = handleOf(event.window.windowID);
      if (!window) return false;
      message.window = window;
      message.wParam = 0;
      message.lParam = 0;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          message.message = windowMessage::close;
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          message.message = windowMessage::setFocus;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          message.message = windowMessage::killFocus;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
          message.message = windowMessage::paint;
          return true;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_HIDDEN:
          message.message = windowMessage::showWindow;
          message.wParam = event.window.event == SDL_WINDOWEVENT_SHOWN ? 1 : 0;
          return true;
        case SDL_WINDOWEVENT_MOVED:
          message.message = windowMessage::move;
          message.lParam = (event.window.data1 & 0xFFFF) | (event.window.data2 & 0xFFFF) << 16;
          return true;
        default:
          return false;
      }
    }
    default:
      return false;
  }
}

void SdlWindowSystem::translateMessage(const Message&) {
  // The player reads key codes only; no character messages are made.
}

intptr_t SdlWindowSystem::dispatchMessage(const Message& message) {
  const Window* w = find(message.window);
  if (!w) return 0;
  return w->windowProc(*this, message.window, message.message, message.wParam, message.lParam);
}

intptr_t SdlWindowSystem::defaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                            intptr_t lParam) {
  const bool altF4 = message == windowMessage::sysKeyDown && wParam == virtualKey::f4 &&
                     (static_cast<uint32_t>(lParam) & 1u << 29) != 0;
  if (message == windowMessage::close || altF4) destroyWindow(window);
  return 0;
}

uint32_t SdlWindowSystem::tickCount() {
  // Milliseconds of the monotonic clock, which on Linux counts from boot.
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

SDL_Window* SdlWindowSystem::sdlWindow(WindowHandle window) {
  const Window* w = find(window);
  return w ? w->sdlWindow : nullptr;
}

SdlWindowSystem::Window* SdlWindowSystem::find(WindowHandle window) {
  const auto found = windows_.find(toSerial(window));
  return found == windows_.end() ? nullptr : &found->second;
}

WindowHandle SdlWindowSystem::handleOf(uint32_t sdlWindowId) const {
  if (sdlWindowId == 0) return nullptr;
  for (const auto& [serial, window] : windows_) {
    if (SDL_GetWindowID(window.sdlWindow) == sdlWindowId) return toHandle(serial);
  }
  return nullptr;
}

}  // namespace tickwave
