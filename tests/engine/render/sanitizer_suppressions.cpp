// LeakSanitizer's start-up hook: leaks reported inside Mesa's software driver are the driver's
// own bookkeeping (its JIT caches live in memory the checker does not scan), not objects of
// ours. Without a sanitizer the function is never called.

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa.so\n";
}
