// A small LV2 UI host that gives the editor no instance access, as a host running its UIs apart
// from the plugin does: the plugin's UI from its bundle's binary, embedded in an X11 window of
// this host's own (ui:parent), with the options, URID map and idle interface, and nothing of the
// plugin instance. Prints "opened" once the editor's window is mapped (or "refused" when the UI
// does not start) and runs the UI's idle call at 30 Hz until "quit" on standard input.
// Usage: lv2_ui_host BUNDLE_DIR
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* pluginUri = "urn:tickwave:instrument";
constexpr const char* uiUri = "urn:tickwave:instrument#DPF_UI";

// URIs numbered from 1 in the order they are first asked for.
std::vector<std::string> uris;
LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri) {
  for (size_t i = 0; i < uris.size(); ++i) {
    if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
  }
  uris.emplace_back(uri);
  return static_cast<LV2_URID>(uris.size());
}

void writePort(LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string bundle = std::string(argv[1]) + "/";
  void* library = dlopen((bundle + "tickwave-instrument.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return 3;
  const auto descriptorOf =
      reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
  const LV2UI_Descriptor* descriptor = nullptr;
  for (uint32_t i = 0; descriptorOf && (descriptor = descriptorOf(i)) != nullptr; ++i) {
    if (std::strcmp(descriptor->URI, uiUri) == 0) break;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!descriptor || !display) return 4;
  const Window parent =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 980, 770, 0, 0, 0);
  XStoreName(display, parent, "lv2 ui host");
  XSelectInput(display, parent, SubstructureNotifyMask);
  XMapWindow(display, parent);
  XSync(display, False);

  LV2_URID_Map map{nullptr, mapUri};
  const float sampleRate = 44'100;
  const LV2_Options_Option options[] = {
      {LV2_OPTIONS_INSTANCE, 0, mapUri(nullptr, LV2_PARAMETERS__sampleRate), sizeof sampleRate,
       mapUri(nullptr, LV2_ATOM__Float), &sampleRate},
      {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
  const LV2_Feature mapFeature{LV2_URID__map, &map};
  const LV2_Feature optionsFeature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
  const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
  const LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
  const LV2_Feature* features[] = {&mapFeature, &optionsFeature, &parentFeature, &idleFeature,
                                   nullptr};
  LV2UI_Widget widget = nullptr;
  LV2UI_Handle ui = descriptor->instantiate(descriptor, pluginUri, bundle.c_str(), writePort,
                                            nullptr, &widget, features);
  if (!ui) {
    std::printf("refused\n");
    return 1;
  }
  const auto* idle =
      static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));

  fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  std::string input;
  bool opened = false;
  while (input.find("quit") == std::string::npos) {
    while (XPending(display)) {
      XEvent ev;
      XNextEvent(display, &ev);
      if (ev.type == MapNotify && !opened) {
        opened = true;
        std::printf("opened\n");
        std::fflush(stdout);
      }
    }
    char buffer[64];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) input.append(buffer, static_cast<size_t>(n));
    if (idle && idle->idle(ui) != 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(33));
  }
  descriptor->cleanup(ui);
  XCloseDisplay(display);
  return 0;
}
