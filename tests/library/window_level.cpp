// Test helper: how bright an X11 window is now: the grey level (0 to 255) of its centre pixel.
// Usage: tickwave_window_level WINDOW_ID
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s WINDOW_ID\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return 1;
  XImage* image = XGetImage(display, window, attributes.width / 2, attributes.height / 2, 1, 1,
                            AllPlanes, ZPixmap);
  if (!image) return 1;
  // The green channel of a TrueColor pixel: the window is painted grey.
  const unsigned long pixel = XGetPixel(image, 0, 0);
  std::printf("%lu\n", (pixel & image->green_mask) * 255 / image->green_mask);
  XDestroyImage(image);
  XCloseDisplay(display);
  return 0;
}
