#include "platform/base/draw_stats.h"

namespace drawstats {

DrawStats g_counts;

}  // namespace drawstats
