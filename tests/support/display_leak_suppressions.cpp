// Leak reports of the system libraries a window brings in (SDL's D-Bus connection, its
// device monitor, the GL driver and the X libraries keep allocations until the process ends). The libraries are
// pinned so that their reports name them; the project's own code is not suppressed.
#include <dlfcn.h>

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

namespace {

struct PinDisplayLibraries {
    PinDisplayLibraries()
    {
        const char* libs[] = {"libGL.so.1", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                              "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXi.so.6", "libXrandr.so.2",
                              "libXfixes.so.3", "libXrender.so.1", "libXss.so.1", "libXinerama.so.1",
                              "libdbus-1.so.3", "libudev.so.1"};
        for (const char* lib : libs) {
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        }
    }
} g_pin;

}  // namespace
