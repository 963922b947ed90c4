// tickwave_vst3_factory_check.exe: the Windows VST3 plugin as a VST3 host first meets it (under
// Wine in the tests): the DLL loads with no DLL beyond Windows' own, its module entry succeeds,
// and its factory offers one audio module class, the instrument "tickwave".
// Usage: tickwave_vst3_factory_check PLUGIN.vst3 (the DLL inside the bundle)
// Exit code 0 when all holds; a line on standard error for what does not.
#include <travesty/factory.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

using ModuleEntry = bool (*)();
using FactoryEntry = v3_plugin_factory** (*)();

// The exported function of that name, or null; through a generic function type, as GetProcAddress
// knows no signatures.
template <typename Function>
Function exported(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

int fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fail("usage: tickwave_vst3_factory_check PLUGIN.vst3");
  HMODULE library = LoadLibraryA(argv[1]);
  if (!library) return fail("the plugin does not load");
  const auto initDll = exported<ModuleEntry>(library, "InitDll");
  const auto exitDll = exported<ModuleEntry>(library, "ExitDll");
  const auto getFactory = exported<FactoryEntry>(library, "GetPluginFactory");
  if (!initDll || !exitDll || !getFactory)
    return fail("InitDll, ExitDll or GetPluginFactory missing");
  if (!initDll()) return fail("InitDll failed");
  v3_plugin_factory** factory = getFactory();
  if (!factory) return fail("no factory");
  auto* calls = reinterpret_cast<v3_plugin_factory_cpp*>(*factory);
  const int32_t classes = calls->v1.num_classes(factory);
  v3_class_info info{};
  const bool described = classes == 1 && calls->v1.get_class_info(factory, 0, &info) == V3_OK;
  std::printf("%d class(es); the first: \"%.64s\" (%.32s)\n", classes, info.name, info.category);
  calls->unref(factory);
  exitDll();
  FreeLibrary(library);
  if (!described) return fail("not exactly one class, described");
  if (std::strcmp(info.name, "tickwave") != 0 ||
      std::strcmp(info.category, "Audio Module Class") != 0)
    return fail("the class is not the audio module \"tickwave\"");
  return 0;
}
