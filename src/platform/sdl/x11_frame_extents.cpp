// The frame a window manager will put around an SDL window on X11 before it is first shown.
#include "platform/sdl/x11_frame_extents.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tickwave {

namespace {

constexpr Uint32 answerWaitMilliseconds = 1'000;
constexpr Uint32 pollMilliseconds = 5;

// The 32-bit items of a property, or none (count 0); free the result with XFree.
unsigned long* readCardinals(Display* display, Window window, Atom property, Atom type,
                             unsigned long& count) {
  Atom actualType = None;
  int format = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  count = 0;
  if (XGetWindowProperty(display, window, property, 0, 1'024, False, type, &actualType, &format,
                         &count, &after, &data) != Success ||
      actualType != type || format != 32) {
    if (data) XFree(data);
    count = 0;
    return nullptr;
  }
  return reinterpret_cast<unsigned long*>(data);
}

// Whether the running window manager lists the atom among those it supports.
bool managerSupports(Display* display, Atom wanted) {
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
  if (supported == None || wanted == None) return false;
  unsigned long count = 0;
  unsigned long* atoms =
      readCardinals(display, DefaultRootWindow(display), supported, XA_ATOM, count);
  bool found = false;
  for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == wanted;
  if (atoms) XFree(atoms);
  return found;
}

}  // namespace

FrameExtents requestFrameExtents(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  Display* display = info.info.x11.display;
  const Window x11Window = info.info.x11.window;
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", True);
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  if (!managerSupports(display, request)) return {};

  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = x11Window;
  event.xclient.message_type = request;
  event.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  // The answer is the property, set on the window: left, right, top, bottom.
  for (Uint32 waited = 0; waited <= answerWaitMilliseconds; waited += pollMilliseconds) {
    XSync(display, False);
    unsigned long count = 0;
    unsigned long* widths = readCardinals(display, x11Window, extents, XA_CARDINAL, count);
    if (count == 4) {
      const FrameExtents frame{static_cast<int>(widths[2]), static_cast<int>(widths[0]),
                               static_cast<int>(widths[3]), static_cast<int>(widths[1])};
      XFree(widths);
      return frame;
    }
    if (widths) XFree(widths);
    SDL_Delay(pollMilliseconds);
  }
  return {};
}

}  // namespace tickwave
