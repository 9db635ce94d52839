/*
 * Owns the four debug-menu categories as file-scope objects and hands them out by reference, so
 * callers asking for the same category share one object.
 */
#include "system/dgs/console/dgs_debug_categories.h"

namespace {

debug::DGCategory g_topMenu("Top Menu");
debug::DGCategory g_fileLoader("FileLoader");
debug::DGCategory g_heap("Heap");
debug::DGCategory g_library("DS Library");

}  // namespace

namespace dgs {

debug::DGCategory& DebugTopMenu() { return g_topMenu; }
debug::DGCategory& DebugFileLoaderCategory() { return g_fileLoader; }
debug::DGCategory& DebugHeapCategory() { return g_heap; }
debug::DGCategory& DebugLibraryCategory() { return g_library; }

}  // namespace dgs
