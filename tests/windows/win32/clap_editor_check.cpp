// A Windows CLAP host's editor window, for tests/windows/wine_clap_editor.sh: loads the plugin,
// opens its editor embedded in a window of its own titled "clap editor host", prints
// "opened SECONDS" once the editor is shown, keeps the window for SECONDS seconds (for a
// screenshot), then closes it.
// Usage: tickwave_clap_editor_check PLUGIN.clap SECONDS
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clap/entry.h"
#include "clap/ext/gui.h"
#include "clap/ext/latency.h"
#include "clap/host.h"
#include "clap/plugin-factory.h"
#include "clap/plugin.h"

namespace {

// Loads a CLAP plugin DLL, creates the "org.tickwave.instrument" plugin through its factory, and
// embeds its Win32 editor in a plain top-level window sized to the editor. The host supports only
// the GUI and latency extensions, and their callbacks either do nothing or agree to every request.
// Once the editor is shown, the program prints the seconds since editor creation began, pumps
// messages for the requested time, then tears everything down.
const clap_host_gui_t hostGui = {
    [](const clap_host_t*) {},
    [](const clap_host_t*, uint32_t, uint32_t) { return true; },
    [](const clap_host_t*) { return true; },
    [](const clap_host_t*) { return true; },
    [](const clap_host_t*, bool) {},
};
const clap_host_latency_t hostLatency = {[](const clap_host_t*) {}};

// Any other extension id gets null, which tells the plugin that this host lacks that extension.
const void* hostExtension(const clap_host_t*, const char* id) {
  if (std::strcmp(id, CLAP_EXT_GUI) == 0) return &hostGui;
  if (std::strcmp(id, CLAP_EXT_LATENCY) == 0) return &hostLatency;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PLUGIN.clap SECONDS\n", argv[0]);
    return 2;
  }
  // atof gives 0 for text that is not a number, so the wait loop below then ends without pumping
  // any messages.
  const double seconds = std::atof(argv[2]);
  HMODULE library = LoadLibraryA(argv[1]);
  if (!library) return 3;
  const auto* entry =
      reinterpret_cast<const clap_plugin_entry_t*>(GetProcAddress(library, "clap_entry"));
  if (!entry || !entry->init(argv[1])) return 3;
  const auto* factory =
      static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
  // The three trailing no-op lambdas ignore the plugin's restart, process and main-thread callback
  // requests.
  clap_host_t host = {CLAP_VERSION,
                      nullptr,
                      "tickwave editor check",
                      "tickwave",
                      "",
                      "1",
                      hostExtension,
                      [](const clap_host_t*) {},
                      [](const clap_host_t*) {},
                      [](const clap_host_t*) {}};
  const clap_plugin_t* plugin = factory->create_plugin(factory, &host, "org.tickwave.instrument");
  if (!plugin || !plugin->init(plugin)) return 4;
  const auto* gui =
      static_cast<const clap_plugin_gui_t*>(plugin->get_extension(plugin, CLAP_EXT_GUI));
  // Only embedded editors (is_floating false) in a Win32 parent are accepted.
  if (!gui || !gui->is_api_supported(plugin, CLAP_WINDOW_API_WIN32, false)) return 5;

  // The clock starts before create, so the printed time covers creating, sizing, parenting and
  // showing the editor.
  const auto asked = std::chrono::steady_clock::now();
  if (!gui->create(plugin, CLAP_WINDOW_API_WIN32, false)) return 6;
  uint32_t width = 0, height = 0;
  gui->get_size(plugin, &width, &height);
  RECT frame = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  // This grows the rectangle by the border and title bar, so the window's client area matches the
  // editor's reported size.
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND parent = CreateWindowExA(0, "STATIC", "clap editor host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                0, 0, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!parent) return 6;
  clap_window_t window{CLAP_WINDOW_API_WIN32, {}};
  window.win32 = parent;
  if (!gui->set_parent(plugin, &window) || !gui->show(plugin)) return 6;
  std::printf("opened %.3f\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
  // The line is flushed at once so the calling script sees it while the window is still open.
  std::fflush(stdout);

  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    MSG message;
    // Each pass drains every pending message so the editor keeps painting, then sleeps about 16
    // ms.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(16);
  }
  // The editor goes before its parent window, and the plugin before the entry's deinit.
  gui->destroy(plugin);
  DestroyWindow(parent);
  plugin->destroy(plugin);
  entry->deinit();
  return 0;
}
