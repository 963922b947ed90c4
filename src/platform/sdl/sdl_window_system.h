// Windows, their messages and the tick count over SDL2's video subsystem.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>

#include "platform/sdl/x11_frame_extents.h"
#include "platform/window_system.h"

namespace tickwave {

// Classes are kept here; a window is an SDL window with its class's procedure.
// The video subsystem starts with the first window, so a program without a
// display registers its class and then fails to create the window. SDL's own
// signal handlers are turned off: the program handles Ctrl-C itself.
class SdlWindowSystem final : public WindowSystem {
 public:
  SdlWindowSystem();
  ~SdlWindowSystem() override;
  SdlWindowSystem(const SdlWindowSystem&) = delete;
  SdlWindowSystem& operator=(const SdlWindowSystem&) = delete;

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

  // The SDL window behind a handle, or null.
  SDL_Window* sdlWindow(WindowHandle window);

 private:
  struct RegisteredClass {
    WindowProc windowProc;
    InstanceHandle instance;
  };
  struct Window {
    SDL_Window* sdlWindow;
    std::string className;
    WindowProc windowProc;
    // The frame the window manager gave word of at creation (0 without one),
    // for as long as SDL does not know it.
    FrameExtents frame;
  };

  bool startVideo();
  Window* find(WindowHandle window);
  WindowHandle handleOf(uint32_t sdlWindowId) const;
  bool translateEvent(const SDL_Event& event, Message& message) const;
  // The frame as SDL knows it: once the window has been shown, and 0 without a
  // window manager.
  static FrameExtents sdlFrame(SDL_Window* window);
  // Puts the outer rectangle's top-left corner at x, y.
  static void placeOuter(const Window& window, int32_t x, int32_t y);

  std::map<std::string, RegisteredClass> classes_;
  // Handles are serial numbers, never reused, so a stale handle finds nothing.
  std::map<uintptr_t, Window> windows_;
  uintptr_t nextWindow_ = 1;
  bool videoStarted_ = false;
};

}  // namespace tickwave
