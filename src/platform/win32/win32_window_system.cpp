// Windows, their messages and the tick count over the Win32 window manager (user32, kernel32).
#include "platform/win32/win32_window_system.h"

namespace tickwave {

namespace {

// The system whose classes the Win32 window procedure serves.
Win32WindowSystem* activeSystem = nullptr;

// The opaque handles carry the Win32 handle bits unchanged, so each cast pair round-trips with no
// lookup, and a null handle stays null.
HWND toWin32(WindowHandle window) {
  return reinterpret_cast<HWND>(window);
}
WindowHandle fromWin32(HWND window) {
  return reinterpret_cast<WindowHandle>(window);
}
HINSTANCE toWin32(InstanceHandle instance) {
  return reinterpret_cast<HINSTANCE>(instance);
}
InstanceHandle fromWin32(HINSTANCE instance) {
  return reinterpret_cast<InstanceHandle>(instance);
}

}  // namespace

// The window procedure serves only the most recently constructed system, through this shared
// pointer.
Win32WindowSystem::Win32WindowSystem() {
  activeSystem = this;
}

// The pointer is cleared only while it still names this system, so destroying an older system
// leaves a newer one reachable.
Win32WindowSystem::~Win32WindowSystem() {
  if (activeSystem == this) activeSystem = nullptr;
}

InstanceHandle Win32WindowSystem::moduleHandle() {
  return fromWin32(GetModuleHandleA(nullptr));
}

// A free slot is claimed before RegisterClassA, so with all eight slots taken nothing is
// registered with Win32 that classWindowProc could not route.
bool Win32WindowSystem::registerClass(const WindowClass& windowClass) {
  RegisteredClass* entry = nullptr;
  for (RegisteredClass& candidate : classes_) {
    if (candidate.atom == 0) {
      entry = &candidate;
      break;
    }
  }
  if (!entry) return false;

  WNDCLASSA win32Class{};
  win32Class.style = windowClass.style;
  // Every class gets the same Win32 procedure; the caller's windowProc is kept in the slot and
  // found again through the class atom.
  win32Class.lpfnWndProc = classWindowProc;
  win32Class.cbClsExtra = windowClass.classExtraBytes;
  win32Class.cbWndExtra = windowClass.windowExtraBytes;
  win32Class.hInstance = toWin32(windowClass.instance);
  win32Class.hIcon = windowClass.hasIcon ? LoadIconA(nullptr, IDI_APPLICATION) : nullptr;
  win32Class.hCursor =
      windowClass.cursor == CursorShape::arrow ? LoadCursorA(nullptr, IDC_ARROW) : nullptr;
  // The system colour index + 1 is how a class names a system brush.
  win32Class.hbrBackground =
      windowClass.hasBackgroundBrush ? reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1) : nullptr;
  win32Class.lpszMenuName = windowClass.menuName;
  win32Class.lpszClassName = windowClass.className;
  // The slot is filled only after Win32 accepts the class, so a failed registration leaves it
  // free. The name is copied, so the caller's string need not outlive the call.
  const ATOM atom = RegisterClassA(&win32Class);
  if (atom == 0) return false;
  *entry = {atom, windowClass.className, windowClass.instance, windowClass.windowProc};
  return true;
}

// Slots are freed only after Win32 agrees to unregister. The name comparison is by content, and
// every slot matching both name and instance is cleared.
bool Win32WindowSystem::unregisterClass(const char* className, InstanceHandle instance) {
  if (!UnregisterClassA(className, toWin32(instance))) return false;
  for (RegisteredClass& entry : classes_) {
    if (entry.atom != 0 && entry.name == className && entry.instance == instance) entry = {};
  }
  return true;
}

WindowHandle Win32WindowSystem::createWindow(const WindowCreation& creation) {
  // No menu and no creation parameter are passed. Messages sent while the window is being created
  // already go through classWindowProc, which finds the class by its atom.
  return fromWin32(CreateWindowExA(creation.exStyle, creation.className, creation.title,
                                   creation.style, creation.x, creation.y, creation.width,
                                   creation.height, toWin32(creation.parent), nullptr,
                                   toWin32(creation.instance), nullptr));
}

bool Win32WindowSystem::destroyWindow(WindowHandle window) {
  return DestroyWindow(toWin32(window)) != 0;
}

bool Win32WindowSystem::windowRect(WindowHandle window, Rect& rect) {
  RECT win32Rect{};
  if (!GetWindowRect(toWin32(window), &win32Rect)) return false;
  rect = {win32Rect.left, win32Rect.top, win32Rect.right, win32Rect.bottom};
  return true;
}

int32_t Win32WindowSystem::screenWidth() {
  return GetSystemMetrics(SM_CXSCREEN);
}

int32_t Win32WindowSystem::screenHeight() {
  return GetSystemMetrics(SM_CYSCREEN);
}

bool Win32WindowSystem::setWindowPosition(WindowHandle window, int32_t x, int32_t y) {
  // SWP_NOSIZE makes the zero width and height ignored, and SWP_NOZORDER makes the null
  // insert-after handle ignored.
  return SetWindowPos(toWin32(window), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER) != 0;
}

void Win32WindowSystem::showWindow(WindowHandle window) {
  ShowWindow(toWin32(window), SW_SHOW);
}

void Win32WindowSystem::setForegroundWindow(WindowHandle window) {
  SetForegroundWindow(toWin32(window));
}

void Win32WindowSystem::setFocus(WindowHandle window) {
  SetFocus(toWin32(window));
}

bool Win32WindowSystem::setWindowText(WindowHandle window, const char* text) {
  return SendMessageA(toWin32(window), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

bool Win32WindowSystem::peekMessage(Message& message) {
  // The whole MSG is kept so that translate and dispatch can hand Win32 the original time and
  // cursor point for the same message.
  if (!PeekMessageA(&lastPeeked_, nullptr, 0, 0, PM_REMOVE)) return false;
  message = {fromWin32(lastPeeked_.hwnd), lastPeeked_.message, lastPeeked_.wParam,
             lastPeeked_.lParam};
  return true;
}

void Win32WindowSystem::translateMessage(const Message& message) {
  const MSG win32Message = fullMessage(message);
  TranslateMessage(&win32Message);
}

intptr_t Win32WindowSystem::dispatchMessage(const Message& message) {
  const MSG win32Message = fullMessage(message);
  return DispatchMessageA(&win32Message);
}

intptr_t Win32WindowSystem::defaultWindowProc(WindowHandle window, uint32_t message,
                                              uintptr_t wParam, intptr_t lParam) {
  return DefWindowProcA(toWin32(window), message, wParam, lParam);
}

uint32_t Win32WindowSystem::tickCount() {
  return GetTickCount();
}

LRESULT CALLBACK Win32WindowSystem::classWindowProc(HWND window, UINT message, WPARAM wParam,
                                                    LPARAM lParam) {
  // With no live system, or a window of a class with no matching slot or a null procedure, the
  // message falls through to the default handling.
  if (activeSystem) {
    // The atom is what registerClass stored, so a window is matched to its slot even when two
    // instances register the same class name.
    const auto atom = static_cast<ATOM>(GetClassLongPtrA(window, GCW_ATOM));
    for (const RegisteredClass& entry : activeSystem->classes_) {
      if (entry.atom != 0 && entry.atom == atom && entry.windowProc) {
        return entry.windowProc(*activeSystem, fromWin32(window), message, wParam, lParam);
      }
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

MSG Win32WindowSystem::fullMessage(const Message& message) const {
  // All four fields must match. A Message the caller builds with the same fields as the last
  // peeked one therefore also gets that message's time and point.
  if (fromWin32(lastPeeked_.hwnd) == message.window && lastPeeked_.message == message.message &&
      lastPeeked_.wParam == message.wParam && lastPeeked_.lParam == message.lParam) {
    return lastPeeked_;
  }
  // A message that was not peeked gets the current message time and a zero cursor point.
  MSG made{};
  made.hwnd = toWin32(message.window);
  made.message = message.message;
  made.wParam = message.wParam;
  made.lParam = message.lParam;
  made.time = static_cast<DWORD>(GetMessageTime());
  return made;
}

}  // namespace tickwave
