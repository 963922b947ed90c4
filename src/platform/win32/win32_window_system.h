// Windows, their messages and the tick count over the Win32 window manager (user32, kernel32).
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/window_system.h"

namespace tickwave {

// Handles are the Win32 handles themselves, and every call goes straight to
// the Win32 function of the same meaning. Each registered class gets one
// Win32 window procedure, which hands the message to the class's WindowProc
// together with this system; there is one system per process.
class Win32WindowSystem final : public WindowSystem {
 public:
  Win32WindowSystem();
  ~Win32WindowSystem() override;
  Win32WindowSystem(const Win32WindowSystem&) = delete;
  Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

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
  struct RegisteredClass {
    ATOM atom = 0;  // 0: a free entry
    std::string name;
    InstanceHandle instance = nullptr;
    WindowProc windowProc = nullptr;
  };
  // The player registers one class; a few more cost nothing.
  static constexpr size_t maxClasses = 8;

  // The Win32 window procedure of every class registered here.
  static LRESULT CALLBACK classWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The full message behind a Message: the one last peeked when it is that
  // message (with its time and cursor position), else one made from its fields.
  MSG fullMessage(const Message& message) const;

  std::array<RegisteredClass, maxClasses> classes_{};
  MSG lastPeeked_{};
};

}  // namespace tickwave
