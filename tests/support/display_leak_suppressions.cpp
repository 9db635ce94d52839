// Leak reports of the system libraries a window brings in (SDL's D-Bus connection, its
// device monitor, the GL driver and the X libraries keep allocations until the process ends).
// The libraries stay loaded so that their reports name them; the project's own code is not
// suppressed.

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:_dri.so\n"
           "leak:libgallium\n"
           "leak:libglapi.so\n"
           "leak:libGL.so\n"
           "leak:libGLX.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libX11.so\n"
           "leak:libxcb\n"
           "leak:libLLVM\n"
           "leak:libudev.so\n";
}

// The leak checker does not follow thread-local blocks through the runtime's record of them:
// that record guesses a block's bounds from the 16 bytes in front of it whenever the block
// starts 16 bytes into a page, a layout this C library no longer has, so a block the allocator
// happens to place there sends the checker's tracer into whatever those bytes hold, and it
// crashes (at random, after every test had passed). The blocks are ordinary heap blocks, found
// anyway through each thread's block table, so nothing is missed without the record. A program
// that needs options of its own (alloc_checks.h) defines OrvTestSanitizerOptions, keeping this one.
extern "C" __attribute__((weak)) const char* OrvTestSanitizerOptions() { return "intercept_tls_get_addr=0"; }
extern "C" const char* __asan_default_options() { return OrvTestSanitizerOptions(); }

// No library is ever unloaded in a test program: a GL driver or X extension unloaded before
// the leak check leaves its blocks reported under an unknown module, which no suppression can
// name, and which of them gets unloaded depends on timing. This definition takes the place of
// the C library's for the whole process.
extern "C" int dlclose(void*) { return 0; }
