// The frame a window manager will put around an SDL window on X11 before it is first shown.
#pragma once

#include <SDL.h>

namespace tickwave {

// Frame widths around the client area, in pixels.
struct FrameExtents {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// SDL learns the frame only once the window is shown. For a window not yet
// shown this asks the window manager for the frame it will give it
// (_NET_REQUEST_FRAME_EXTENTS) and waits up to a second for the answer. All 0
// when the window is not an X11 window, when no window manager runs or it does
// not offer the request, and when it does not answer in time.
FrameExtents requestFrameExtents(SDL_Window* window);

}  // namespace tickwave
