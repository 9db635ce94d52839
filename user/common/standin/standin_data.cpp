// STAND-IN support: see standin_data.h.
#include "user/common/standin/standin_data.h"

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_file.h"
#include "user/common/standin/standin_trace.h"

void standinRequireDataFile(const char* src, const char* name)
{
    // Size 0 stands for a missing file as well, and the check precedes the trace, so a refused
    // name gets no "load" entry.
    if (ds::g_File.getFileSize(name) == 0) OS_PanicHalt(src, __LINE__, "not load file [ %s ]", name);
    standinTrace("load %s", name);
}
