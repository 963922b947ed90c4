// The program's one window: its class, creation and centring, removal, procedure and key table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/window_system.h"

namespace tickwave {

inline constexpr size_t keyStateSize = 65'536;
inline constexpr const char* appClassName = "OpenGL";
inline constexpr int32_t appWindowWidth = 400;  // outer size, pixels
inline constexpr int32_t appWindowHeight = 1;

// Main thread only. appInstance is the module the class is registered under;
// appWindow is null until the window exists.
extern InstanceHandle appInstance;
extern WindowHandle appWindow;
// 1 while the key with that virtual-key code is down, else 0; entry 27
// (Escape) also becomes 1 when the window is destroyed.
extern std::array<int32_t, keyStateSize> keyState;

// Registers the class, creates, centres and shows the window. Returns 1 on
// success; 0 after printing a failure line.
int createAppWindow(WindowSystem& windows);

// Destroys the window if its handle is set and unregisters the class, printing
// a line for each step that fails.
void destroyAppWindow(WindowSystem& windows);

intptr_t windowProc(WindowSystem& windows, WindowHandle window, uint32_t message, uintptr_t wParam,
                    intptr_t lParam);

}  // namespace tickwave
