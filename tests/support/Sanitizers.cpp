// The graphics driver is unloaded with its one-time allocations still made, and they would then look like leaks from
// nowhere. Keeping libraries loaded lets the leak check see who holds them, so nothing has to be suppressed.
extern "C" [[gnu::visibility("default")]] int dlclose(void* /*library*/) {
    return 0;
}
