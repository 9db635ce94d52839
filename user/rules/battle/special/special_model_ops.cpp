#include "user/rules/battle/special/special_model_ops.h"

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

}  // namespace btl
