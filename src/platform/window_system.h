// The window-manager services the player calls: classes, windows, titles, messages, the tick count.
#pragma once

#include <cstdint>

namespace tickwave {

// Opaque handles; each window system gives them its own meaning. Null is "none".
using WindowHandle = struct WindowTag*;
using InstanceHandle = struct InstanceTag*;

class WindowSystem;

// A window procedure: the window system calls it with every message of the
// class's windows and passes itself, so the procedure can reach the default
// handling.
using WindowProc = intptr_t (*)(WindowSystem& system, WindowHandle window, uint32_t message,
                                uintptr_t wParam, intptr_t lParam);

// Message numbers, the same values as the Windows messages of the same meaning
// so that a Win32 layer hands them through unchanged.
namespace windowMessage {
inline constexpr uint32_t destroy = 0x0002;
inline constexpr uint32_t move = 0x0003;  // lParam: x | y << 16 of the client area
inline constexpr uint32_t setFocus = 0x0007;
inline constexpr uint32_t killFocus = 0x0008;
inline constexpr uint32_t setText = 0x000C;
inline constexpr uint32_t paint = 0x000F;
inline constexpr uint32_t close = 0x0010;
inline constexpr uint32_t showWindow = 0x0018;  // wParam: 1 shown, 0 hidden
inline constexpr uint32_t keyDown = 0x0100;     // wParam: virtual-key code
inline constexpr uint32_t keyUp = 0x0101;       // wParam: virtual-key code
inline constexpr uint32_t sysKeyDown = 0x0104;  // a key with Alt held, or F10
inline constexpr uint32_t sysKeyUp = 0x0105;
}  // namespace windowMessage

// Class and window style bits, valued as their Windows counterparts.
namespace classStyle {
inline constexpr uint32_t verticalRedraw = 0x0001;
inline constexpr uint32_t horizontalRedraw = 0x0002;
inline constexpr uint32_t ownDeviceContext = 0x0020;
}  // namespace classStyle

namespace windowStyle {
inline constexpr uint32_t clipSiblings = 0x0400'0000;
inline constexpr uint32_t clipChildren = 0x0200'0000;
inline constexpr uint32_t caption = 0x00C0'0000;  // title bar and border
inline constexpr uint32_t systemMenu = 0x0008'0000;
}  // namespace windowStyle

namespace windowExStyle {
inline constexpr uint32_t windowEdge = 0x0000'0100;
inline constexpr uint32_t appWindow = 0x0004'0000;  // shown in the task bar
}  // namespace windowExStyle

enum class CursorShape : uint8_t { none, arrow };

// What registerClass records under className.
struct WindowClass {
  uint32_t style = 0;
  WindowProc windowProc = nullptr;
  int32_t classExtraBytes = 0;
  int32_t windowExtraBytes = 0;
  InstanceHandle instance = nullptr;
  bool hasIcon = false;
  CursorShape cursor = CursorShape::none;
  bool hasBackgroundBrush = false;
  const char* menuName = nullptr;
  const char* className = nullptr;
};

// What createWindow makes. Position and size are the outer rectangle, in pixels.
struct WindowCreation {
  uint32_t exStyle = 0;
  const char* className = nullptr;
  const char* title = nullptr;
  uint32_t style = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  WindowHandle parent = nullptr;
  InstanceHandle instance = nullptr;
};

// Screen coordinates in pixels; right and bottom lie just past the window.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct Message {
  WindowHandle window = nullptr;
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// One implementation per platform. All calls come from the main thread.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // The handle of the running program's module.
  virtual InstanceHandle moduleHandle() = 0;
  // False when the class name is already taken or the class is incomplete.
  virtual bool registerClass(const WindowClass& windowClass) = 0;
  // False when no such class is registered for the instance, or a window of it
  // still exists.
  virtual bool unregisterClass(const char* className, InstanceHandle instance) = 0;
  // Null on failure: no such class, or no display to put the window on.
  virtual WindowHandle createWindow(const WindowCreation& creation) = 0;
  // Sends the destroy message to the window procedure, then removes the window.
  // False when the handle names no existing window.
  virtual bool destroyWindow(WindowHandle window) = 0;
  // The outer rectangle, frame included.
  virtual bool windowRect(WindowHandle window, Rect& rect) = 0;
  // Size of the primary screen in pixels; 0 when there is no display.
  virtual int32_t screenWidth() = 0;
  virtual int32_t screenHeight() = 0;
  // Moves the outer rectangle's top-left corner there, keeping the size and the
  // stacking order.
  virtual bool setWindowPosition(WindowHandle window, int32_t x, int32_t y) = 0;
  virtual void showWindow(WindowHandle window) = 0;
  virtual void setForegroundWindow(WindowHandle window) = 0;
  virtual void setFocus(WindowHandle window) = 0;
  // The title bar text (the set-text message).
  virtual bool setWindowText(WindowHandle window, const char* text) = 0;
  // Takes the next message for any window of this thread without waiting; false
  // when there is none.
  virtual bool peekMessage(Message& message) = 0;
  // Produces character messages from key messages where the system has them.
  virtual void translateMessage(const Message& message) = 0;
  // Calls the window procedure of the message's window and returns its result.
  virtual intptr_t dispatchMessage(const Message& message) = 0;
  // What the system does with a message the window procedure leaves to it;
  // close (and Alt+F4) destroys the window.
  virtual intptr_t defaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam) = 0;
  // Milliseconds since the system started, wrapping at 2^32.
  virtual uint32_t tickCount() = 0;
};

}  // namespace tickwave
