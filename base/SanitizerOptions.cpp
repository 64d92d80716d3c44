// The sanitizer tree's own exit codes, built into every program of that tree (the build links
// this object through undefined references to the two option functions): a report of
// AddressSanitizer or LeakSanitizer ends the process with 86, one of UndefinedBehaviorSanitizer
// with 87. Tests that expect a program to fail with its own code (1 for the run time's fatal
// paths) therefore fail when a sanitizer reports instead. ASAN_OPTIONS and UBSAN_OPTIONS in the
// environment are read after these and still override them. Both are weak, so a program that
// needs more options (a fuzz target) defines its own, and should keep these exit codes in it.
extern "C" __attribute__((weak)) const char* __asan_default_options() { return "exitcode=86"; }
extern "C" __attribute__((weak)) const char* __ubsan_default_options() {
  return "halt_on_error=1:print_stacktrace=1:exitcode=87";
}
