/* The LV2 description generator DPF builds runs once, at build time, to write the bundle's .ttl
 * files. The description code it runs leaks what it allocates, so LeakSanitizer, on in the
 * sanitizer build, would fail that build step. Leak checks are left on everywhere else: this is
 * linked into the generator alone. */
const char* __lsan_default_options(void);
const char* __lsan_default_options(void) {
  return "detect_leaks=0";
}
