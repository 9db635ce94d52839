// The engine's debug-menu categories, static objects from start-up to exit: the root page
// "Top Menu" and the categories "FileLoader", "Heap" and "DS Library".
#pragma once

#include "system/debug/dg_sub_menu.h"

namespace dgs {

debug::DGCategory& DebugTopMenu();
debug::DGCategory& DebugFileLoaderCategory();
debug::DGCategory& DebugHeapCategory();
debug::DGCategory& DebugLibraryCategory();

}  // namespace dgs
