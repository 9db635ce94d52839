/*
 * Draws the lattice and axis lines, each on request; the caller sets the polygon attributes first
 * with SetDebugDrawAttributes.
 */
#include "user/viewer/framework/viewer_floor.h"

#include "platform/nitro/gfx3d/geo3d.h"

namespace kgs::vs {
namespace {
constexpr u32 kOpaque = 31;
}

void SetDebugDrawAttributes() { Geo3dPolygonAttr(0, 0, GEO3D_CULL_NONE, 0, kOpaque, 0); }

ViewerFloor::ViewerFloor()
{
    m_lattice.centre = {0, 0, 0};
    m_lattice.halfLines = kCells;
    m_lattice.spacing = kCellSize;
    m_lattice.red = m_lattice.green = m_lattice.blue = kGrey;
    // The corner is 8 cells of 4.0 from the origin, so kAxisStart must follow when kCells or
    // kCellSize changes.
    m_axis.position = {kAxisStart, 0, kAxisStart};
}

void ViewerFloor::draw(bool axis, bool lattice)
{
    if (lattice) m_lattice.draw();
    if (axis) m_axis.draw();
}

}  // namespace kgs::vs
