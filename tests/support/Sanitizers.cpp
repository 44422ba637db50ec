// The graphics driver is unloaded with its one-time allocations still made, and they would then look like leaks from
// nowhere. Keeping libraries loaded lets the leak check see who holds them.
extern "C" [[gnu::visibility("default")]] int dlclose(void* /*library*/) {
    return 0;
}

// SDL looks for a session bus, and the bus library loses a table of its own when there is none.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions() { // NOLINT: the sanitizer's name
    return "leak:libdbus-1.so";
}

// GCC 12's leak check now and then misjudges the thread-local storage of a loaded library, and crashes on it.
extern "C" [[gnu::visibility("default")]] const char* __asan_default_options() { // NOLINT: the sanitizer's name
    return "intercept_tls_get_addr=0:print_suppressions=0";
}
