// tickwave_app_window_check.exe: the program's window on the real Win32 window manager (under
// Wine in the tests): class and window style bits, centring, and the three failures of set-up.
// Status lines go to standard output as in the program; each check that fails prints a line to
// standard error, and the exit code is the number of failed checks.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "app/app_window.h"
#include "platform/win32/win32_window_system.h"

namespace {

using namespace tickwave;

int failures = 0;

void check(bool ok, const char* what) {
  std::fprintf(stderr, "%s: %s\n", ok ? "ok" : "FAIL", what);
  if (!ok) ++failures;
}

void checkEqual(unsigned long actual, unsigned long expected, const char* what) {
  char line[256];
  std::snprintf(line, sizeof line, "%s (0x%lx, expected 0x%lx)", what, actual, expected);
  check(actual == expected, line);
}

// The class as registered and the window as made, shown and centred.
void checkCreatedWindow(Win32WindowSystem& windows) {
  check(createAppWindow(windows) == 1, "createAppWindow succeeds");
  const HWND window = reinterpret_cast<HWND>(appWindow);
  check(IsWindow(window) != 0, "the window exists");

  WNDCLASSEXA found{};
  found.cbSize = sizeof found;
  check(GetClassInfoExA(reinterpret_cast<HINSTANCE>(appInstance), "OpenGL", &found) != 0,
        "the class OpenGL is registered for the module");
  check(appInstance == reinterpret_cast<InstanceHandle>(GetModuleHandleA(nullptr)),
        "the class belongs to the program's module");
  checkEqual(found.style, CS_HREDRAW | CS_VREDRAW | CS_OWNDC, "class style");
  check(found.cbClsExtra == 0 && found.cbWndExtra == 0, "no class or window extra bytes");
  check(found.hIcon == nullptr, "no icon");
  check(found.hCursor == LoadCursorA(nullptr, IDC_ARROW), "the arrow cursor");
  check(found.hbrBackground == nullptr, "no background brush");
  check(found.lpszMenuName == nullptr, "no menu");

  // Shown: the visible bit joins the requested ones.
  checkEqual(static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE)),
             WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
             "window style: fixed size, title bar, system menu, no minimize or maximize box");
  checkEqual(static_cast<unsigned long>(GetWindowLongA(window, GWL_EXSTYLE)),
             WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, "extended window style");
  char title[64] = {};
  GetWindowTextA(window, title, sizeof title);
  check(std::strcmp(title, "Loading...") == 0, "the title reads Loading...");

  RECT rect{};
  GetWindowRect(window, &rect);
  const LONG width = rect.right - rect.left;
  const LONG height = rect.bottom - rect.top;
  checkEqual(static_cast<unsigned long>(width), 400, "outer width");
  check(rect.left == (GetSystemMetrics(SM_CXSCREEN) - width) / 2 &&
            rect.top == (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
        "centred on the screen by its outer rectangle");
  check(GetFocus() == window, "the window has the keyboard focus");

  destroyAppWindow(windows);
  check(IsWindow(window) == 0, "shutdown destroys the window");
  check(GetClassInfoExA(reinterpret_cast<HINSTANCE>(appInstance), "OpenGL", &found) == 0,
        "shutdown unregisters the class");
}

// Refuses the creation of every window of this thread, as a CBT hook may.
LRESULT CALLBACK refuseWindows(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) return 1;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void checkFailedCreation(Win32WindowSystem& windows) {
  const HHOOK hook = SetWindowsHookExA(WH_CBT, refuseWindows, nullptr, GetCurrentThreadId());
  check(hook != nullptr, "the hook that refuses windows is set");
  check(createAppWindow(windows) == 0, "createAppWindow fails when the window is refused");
  UnhookWindowsHookEx(hook);
  check(appWindow == nullptr, "no window handle");
  WNDCLASSEXA found{};
  found.cbSize = sizeof found;
  check(GetClassInfoExA(GetModuleHandleA(nullptr), "OpenGL", &found) == 0,
        "the failure path unregistered the class");
  // At shutdown: no window to destroy, and the class is gone already.
  destroyAppWindow(windows);
  check(appInstance == nullptr, "a failed unregistration clears the instance");
}

void checkFailedRegistration(Win32WindowSystem& windows) {
  WNDCLASSA taken{};
  taken.lpfnWndProc = DefWindowProcA;
  taken.hInstance = GetModuleHandleA(nullptr);
  taken.lpszClassName = "OpenGL";
  check(RegisterClassA(&taken) != 0, "another class takes the name");
  check(createAppWindow(windows) == 0, "createAppWindow fails when the class name is taken");
  check(appWindow == nullptr, "no window handle");
  UnregisterClassA("OpenGL", GetModuleHandleA(nullptr));
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  Win32WindowSystem windows;
  checkCreatedWindow(windows);
  checkFailedCreation(windows);
  appInstance = nullptr;
  checkFailedRegistration(windows);
  return failures;
}
