/*
 * Builds the alias names of event pictures and hands out one localizer object, which lives in a
 * function-local static and is reached through a LocalizerRef.
 */
#include "user/egs/localizer/egs_localizer.h"

#include <cstdio>
#include <cstring>

#include "platform/base/debug_output.h"

namespace egs {

u32 IEGSLocalizer::getLanguage() { return 0; }
u32 IEGSLocalizer::selectPaintFolder() { return 1; }
u32 IEGSLocalizer::selectRomRoot() { return 1; }
u8 IEGSLocalizer::getFlag() { return flag_; }
void IEGSLocalizer::setFlag(u8 flag) { flag_ = flag; }

void EGSLocalizerImplJP::aliasing_middle_event_2d_path(const char* path, char* out, std::size_t outSize)
{
    if (!out || outSize == 0) return;
    std::snprintf(out, outSize, "rom:%s", path ? path : "");
    // Works from the last dot to the end, so "ev/a01.ncgr" gives "rom:ev/a01.NCGR"; without a dot
    // only the prefix is added.
    if (char* dot = std::strrchr(out, '.'))
        for (char* p = dot; *p; ++p)
            if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    OS_OutputDebugFormat("EGSLocalizerImplJP::aliasing_middle_event_2d_path() result. \n  path  = %s \n  alias = %s \n",
                   path ? path : "", out);
}

LocalizerRef* GetLocalizer(LocalizerRef* out)
{
    static EGSLocalizerImplJP localizer;
    out->localizer = &localizer;
    return out;
}

}  // namespace egs

egs::LocalizerRef* egsGetLocalizer()
{
    // The null pointer doubles as the mark for first use.
    static egs::LocalizerRef ref{nullptr};
    if (!ref.localizer) egs::GetLocalizer(&ref);
    return &ref;
}
