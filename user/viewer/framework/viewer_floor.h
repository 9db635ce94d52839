// The viewers' floor: the lattice (8 cells of 4.0 each way around the origin, dark grey) and
// the three axis lines from the lattice's corner.
#pragma once

#include "system/ds/sys3d/debug/ds_sys3d_debug_draw.h"

namespace kgs::vs {

// Opaque polygons with both faces drawn, for the lines and markers the viewers draw
// straight on the geometry engine (whatever state the last model left behind).
void SetDebugDrawAttributes();

class ViewerFloor {
public:
    static constexpr s32 kCells = 8;
    static constexpr Fixed32 kCellSize = 4 * kFixedOne;
    static constexpr u16 kGrey = 2;
    static constexpr Fixed32 kAxisStart = -32 * kFixedOne;

    ViewerFloor();
    void draw(bool axis, bool lattice);

private:
    ds::sys3d::DebugAxis m_axis;
    ds::sys3d::DebugGrid m_lattice;
};

}  // namespace kgs::vs
