// A small CLAP host that opens the plugin's editor in an X11 window of its own, as a DAW does:
// the host's GUI and timer extensions, the editor embedded in the host's window, the plugin's
// timer called at 30 Hz and a 64-frame process call every timer tick. It prints what the host
// sees from the editor, one line each, flushed:
//   opened SECONDS          the editor's window is mapped, SECONDS after create
//   begin ID | value ID V | end ID   gestures and values the plugin sends
//   cpu PERCENT             (with --idle SECONDS) the process's processor time over that
//                           stretch of nothing changing, in % of one core
// and reads commands on standard input: "set ID VALUE" (a host change of a parameter), "state
// FILE" (the plugin's instruments state restored from a song text, as a project's load does),
// "quit".
// Usage: clap_editor_host PLUGIN.clap [--idle SECONDS]
#include <X11/Xlib.h>
#include <clap/entry.h>
#include <clap/events.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>
#include <clap/plugin-factory.h>
#include <clap/plugin.h>
#include <clap/process.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Host {
  clap_host_t host{};
  const clap_plugin_t* plugin = nullptr;
  clap_id timer = CLAP_INVALID_ID;
  std::vector<uint8_t> events;  // pending host parameter events, each at an 8-byte boundary
  std::vector<size_t> offsets;
};

Host* self(const clap_host_t* h) {
  return static_cast<Host*>(h->host_data);
}

const clap_host_gui_t hostGui = {
    [](const clap_host_t*) {},
    [](const clap_host_t*, uint32_t, uint32_t) { return true; },
    [](const clap_host_t*) { return true; },
    [](const clap_host_t*) { return true; },
    [](const clap_host_t*, bool) {},
};
const clap_host_timer_support_t hostTimer = {
    [](const clap_host_t* h, uint32_t, clap_id* id) {
      *id = 1;
      self(h)->timer = 1;
      return true;
    },
    [](const clap_host_t* h, clap_id) {
      self(h)->timer = CLAP_INVALID_ID;
      return true;
    },
};
const clap_host_latency_t hostLatency = {[](const clap_host_t*) {}};

const void* hostExtension(const clap_host_t*, const char* id) {
  if (std::strcmp(id, CLAP_EXT_GUI) == 0) return &hostGui;
  if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &hostTimer;
  if (std::strcmp(id, CLAP_EXT_LATENCY) == 0) return &hostLatency;
  return nullptr;
}

// Prints the parameter events the plugin sends.
bool pushOut(const clap_output_events_t*, const clap_event_header_t* e) {
  if (e->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || e->type == CLAP_EVENT_PARAM_GESTURE_END) {
    const auto* g = reinterpret_cast<const clap_event_param_gesture_t*>(e);
    std::printf("%s %u\n", e->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? "begin" : "end",
                g->param_id);
  } else if (e->type == CLAP_EVENT_PARAM_VALUE) {
    const auto* v = reinterpret_cast<const clap_event_param_value_t*>(e);
    std::printf("value %u %g\n", v->param_id, v->value);
  }
  std::fflush(stdout);
  return true;
}

void process(Host& h, std::vector<float>& left, std::vector<float>& right) {
  float* channels[2] = {left.data(), right.data()};
  clap_audio_buffer_t out{};
  out.data32 = channels;
  out.channel_count = 2;
  clap_input_events_t in{};
  in.ctx = &h;
  in.size = [](const clap_input_events_t* l) {
    return static_cast<uint32_t>(static_cast<Host*>(l->ctx)->offsets.size());
  };
  in.get = [](const clap_input_events_t* l, uint32_t i) {
    auto* hh = static_cast<Host*>(l->ctx);
    return reinterpret_cast<const clap_event_header_t*>(hh->events.data() + hh->offsets[i]);
  };
  clap_output_events_t outEvents{nullptr, pushOut};
  clap_process_t p{};
  p.frames_count = static_cast<uint32_t>(left.size());
  p.audio_outputs = &out;
  p.audio_outputs_count = 1;
  p.in_events = &in;
  p.out_events = &outEvents;
  h.plugin->process(h.plugin, &p);
  h.events.clear();
  h.offsets.clear();
}

void hostSets(Host& h, uint32_t id, double value) {
  clap_event_param_value_t e{};
  e.header = {sizeof e, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
  e.param_id = id;
  e.note_id = -1;
  e.port_index = -1;
  e.channel = -1;
  e.key = -1;
  e.value = value;
  h.offsets.push_back(h.events.size());
  h.events.resize(h.events.size() + (sizeof e + 7) / 8 * 8);
  std::memcpy(h.events.data() + h.offsets.back(), &e, sizeof e);
}

// A saved project's state as DPF's CLAP wrapper writes it, holding the song text of FILE as the
// plugin's "instruments" state, read back through the CLAP state extension.
bool hostRestores(Host& h, const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  struct Stream {
    std::string bytes;
    size_t at = 0;
  } stream{
      "__dpf_state_begin__\xff"
      "instruments\xff" +
      text + "\xff__dpf_state_end__\xff"};
  for (char& c : stream.bytes) {
    if (c == '\xff') c = '\0';
  }
  clap_istream_t in{&stream, [](const clap_istream_t* s, void* out, uint64_t size) -> int64_t {
                      auto* st = static_cast<Stream*>(s->ctx);
                      const size_t n = std::min<size_t>(size, st->bytes.size() - st->at);
                      std::memcpy(out, st->bytes.data() + st->at, n);
                      st->at += n;
                      return static_cast<int64_t>(n);
                    }};
  const auto* state =
      static_cast<const clap_plugin_state_t*>(h.plugin->get_extension(h.plugin, CLAP_EXT_STATE));
  return state && state->load(h.plugin, &in);
}

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const double idleSeconds =
      argc >= 4 && std::strcmp(argv[2], "--idle") == 0 ? std::atof(argv[3]) : 0;
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) return 3;
  const auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(library, "clap_entry"));
  if (!entry || !entry->init(argv[1])) return 3;
  const auto* factory =
      static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
  Host h;
  h.host = {CLAP_VERSION,
            &h,
            "tickwave editor host",
            "tickwave",
            "",
            "1",
            hostExtension,
            [](const clap_host_t*) {},
            [](const clap_host_t*) {},
            [](const clap_host_t*) {}};
  h.plugin = factory->create_plugin(factory, &h.host, "org.tickwave.instrument");
  if (!h.plugin || !h.plugin->init(h.plugin)) return 4;
  if (!h.plugin->activate(h.plugin, 44'100, 64, 64) || !h.plugin->start_processing(h.plugin)) {
    return 4;
  }
  const auto* gui =
      static_cast<const clap_plugin_gui_t*>(h.plugin->get_extension(h.plugin, CLAP_EXT_GUI));
  const auto* timer = static_cast<const clap_plugin_timer_support_t*>(
      h.plugin->get_extension(h.plugin, CLAP_EXT_TIMER_SUPPORT));
  Display* display = XOpenDisplay(nullptr);
  if (!gui || !timer || !display || !gui->is_api_supported(h.plugin, CLAP_WINDOW_API_X11, false)) {
    return 5;
  }

  const Clock::time_point asked = Clock::now();
  if (!gui->create(h.plugin, CLAP_WINDOW_API_X11, false)) return 6;
  uint32_t width = 0, height = 0;
  gui->get_size(h.plugin, &width, &height);
  const Window parent =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
  XStoreName(display, parent, "clap editor host");
  XSelectInput(display, parent, SubstructureNotifyMask);
  XMapWindow(display, parent);
  XSync(display, False);
  clap_window_t window{CLAP_WINDOW_API_X11, {}};
  window.x11 = parent;
  if (!gui->set_parent(h.plugin, &window) || !gui->show(h.plugin)) return 6;

  std::vector<float> left(64), right(64);
  fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  std::string input;
  bool opened = false;
  double idleStart = -1;
  Clock::time_point idleFrom{};
  for (;;) {
    // The editor's own window maps inside ours: then it has drawn its first frame.
    while (XPending(display)) {
      XEvent ev;
      XNextEvent(display, &ev);
      if (ev.type == MapNotify && !opened) {
        opened = true;
        std::printf("opened %.3f\n", std::chrono::duration<double>(Clock::now() - asked).count());
        std::fflush(stdout);
        if (idleSeconds > 0) {
          idleStart = cpuSeconds();
          idleFrom = Clock::now();
        }
      }
    }
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) input.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1)) {
      const std::string line = input.substr(0, end);
      unsigned id = 0;
      double value = 0;
      if (line == "quit") goto done;
      if (std::sscanf(line.c_str(), "set %u %lf", &id, &value) == 2) hostSets(h, id, value);
      if (line.rfind("state ", 0) == 0) {
        std::printf(hostRestores(h, line.c_str() + 6) ? "state loaded\n" : "state refused\n");
        std::fflush(stdout);
      }
    }
    process(h, left, right);
    if (h.timer != CLAP_INVALID_ID) timer->on_timer(h.plugin, h.timer);
    if (idleStart >= 0 && Clock::now() - idleFrom >= std::chrono::duration<double>(idleSeconds)) {
      const double wall = std::chrono::duration<double>(Clock::now() - idleFrom).count();
      std::printf("cpu %.2f\n", 100 * (cpuSeconds() - idleStart) / wall);
      std::fflush(stdout);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(33));
  }
done:
  gui->destroy(h.plugin);
  h.plugin->stop_processing(h.plugin);
  h.plugin->deactivate(h.plugin);
  h.plugin->destroy(h.plugin);
  entry->deinit();
  XCloseDisplay(display);
  return 0;
}
