// The engine's own stop-watch lines, which the debug menu's performance page shows.
#pragma once

#include "system/ds/utility/ds_util.h"

namespace ds {

StopWatchLines& engineStopWatchLines();

}  // namespace ds
