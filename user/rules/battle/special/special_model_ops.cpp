/*
 * Keeps one shared pointer to the installed model operations, null until set; replacing it returns
 * the previous one, so callers can restore it.
 */
#include "user/rules/battle/special/special_model_ops.h"

#include "system/ds/device/file/ds_file.h"

namespace btl {
namespace {
SpecialModelOps* g_ops = nullptr;
}

SpecialModelOps* specialModelOps() { return g_ops; }

SpecialModelOps* setSpecialModelOps(SpecialModelOps* ops)
{
    SpecialModelOps* before = g_ops;
    g_ops = ops;
    return before;
}

u32 specialFileSize(const char* path) { return ds::g_File.getFileSize(path); }

}  // namespace btl
