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

// No library is ever unloaded in a test program: a GL driver or X extension unloaded before
// the leak check leaves its blocks reported under an unknown module, which no suppression can
// name, and which of them gets unloaded depends on timing. This definition takes the place of
// the C library's for the whole process.
extern "C" int dlclose(void*) { return 0; }
