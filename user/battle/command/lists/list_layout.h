// The geometry the battle's sub-lists share: entry widgets, the band under the top window
// and the text places inside an entry.
#pragma once

#include "platform/base/types.h"

namespace btl {

inline constexpr s32 kListEntryWidget = 0x10000;
inline constexpr u32 kEntryWidgetFlags = 0x10300;
inline constexpr s32 kScreenWidth = 480;
inline constexpr s32 kListBandY = 60;
inline constexpr s32 kListBandHeight = 164;
inline constexpr s32 kListCloseY = 80;
inline constexpr s32 kListCloseHeight = 160;
inline constexpr s32 kTwoColumnWidth = 229;
inline constexpr s32 kNameDx = 24;
inline constexpr s32 kCountDx = 205;
inline constexpr s32 kTextDy = 20;
inline constexpr u32 kNameOrigin = 0x6002;
inline constexpr u32 kCountOrigin = 0x6022;

}  // namespace btl
