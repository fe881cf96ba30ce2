// Sanitizer builds only: Mesa's GL driver is never unloaded. Unloading it unmaps the driver's
// own globals, the only references to a few blocks it keeps for the process, and
// LeakSanitizer, which checks at exit, would then report them as leaks from a module it can
// no longer name (so no suppression could match them). Kept loaded, its memory is scanned like
// any other library's, and what the driver does leak is named and matched by tests/lsan.supp.
// Every other library is unloaded as usual.
#include <dlfcn.h>
#include <link.h>

#include <string_view>

extern "C" int dlclose(void* handle) {
  using Close = int (*)(void*);
  static const auto next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr) {
    const std::string_view name(map->l_name);
    if (name.ends_with("_dri.so")) return 0;
  }
  return next(handle);
}
