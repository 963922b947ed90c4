// The program's one window: its class, creation and centring, removal, procedure and key table.
#include "app/app_window.h"

#include <cstdio>

#include "platform/virtual_key.h"

namespace tickwave {

InstanceHandle appInstance = nullptr;
WindowHandle appWindow = nullptr;
std::array<int32_t, keyStateSize> keyState{};

int createAppWindow(WindowSystem& windows) {
  appInstance = windows.moduleHandle();

  WindowClass windowClass;
  windowClass.style =
      classStyle::horizontalRedraw | classStyle::verticalRedraw | classStyle::ownDeviceContext;
  windowClass.windowProc = windowProc;
  windowClass.instance = appInstance;
  windowClass.cursor = CursorShape::arrow;
  windowClass.className = appClassName;
  if (!windows.registerClass(windowClass)) {
    std::printf("Failed To Register The Window Class.");
    return 0;
  }

  WindowCreation creation;
  creation.exStyle = windowExStyle::appWindow | windowExStyle::windowEdge;
  creation.className = appClassName;
  creation.title = "Loading...";
  // A fixed-size window with a title bar and a system menu only.
  creation.style = windowStyle::clipSiblings | windowStyle::clipChildren | windowStyle::caption |
                   windowStyle::systemMenu;
  creation.x = 0;
  creation.y = 0;
  creation.width = appWindowWidth;
  creation.height = appWindowHeight;
  creation.instance = appInstance;
  appWindow = windows.createWindow(creation);
  if (!appWindow) {
    destroyAppWindow(windows);
    std::printf("Window Creation Error");
    return 0;
  }

  // Made at 0, 0, so the rectangle's right and bottom edges are the outer width
  // and height. Signed division truncates toward zero; on a screen narrower
  // than the window x is negative.
  Rect rect;
  windows.windowRect(appWindow, rect);
  const int32_t x = (windows.screenWidth() - rect.right) / 2;
  const int32_t y = (windows.screenHeight() - rect.bottom) / 2;
  windows.setWindowPosition(appWindow, x, y);

  windows.showWindow(appWindow);
  windows.setForegroundWindow(appWindow);
  windows.setFocus(appWindow);
  std::printf("Window Created!\n");
  return 1;
}

void destroyAppWindow(WindowSystem& windows) {
  // After a successful destroy appWindow keeps its old value.
  if (appWindow && !windows.destroyWindow(appWindow)) {
    std::printf("Could Not Release hWnd.");
    appWindow = nullptr;
  }
  if (!windows.unregisterClass(appClassName, appInstance)) {
    std::printf("Could Not Unregister Class.");
    appInstance = nullptr;
  }
}

intptr_t windowProc(WindowSystem& windows, WindowHandle window, uint32_t message, uintptr_t wParam,
                    intptr_t lParam) {
  switch (message) {
    case windowMessage::destroy:
      keyState[virtualKey::escape] = 1;
      return 0;
    // A code of 65,536 or more would index past the table; such a message is
    // ignored (key messages carry far smaller codes).
    case windowMessage::keyDown:
      if (wParam < keyStateSize) keyState[wParam] = 1;
      return 0;
    case windowMessage::keyUp:
      if (wParam < keyStateSize) keyState[wParam] = 0;
      return 0;
    default:
      return windows.defaultWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace tickwave
