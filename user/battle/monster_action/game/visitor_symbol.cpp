/*
 * Keeps a copy of the position and yaw it forwards to the symbol, so the getters answer from here.
 */
#include "user/battle/monster_action/game/visitor_symbol.h"

namespace btl {

void EventSymbolVisitor::placeAt(const FixedVec3& position)
{
    m_position = position;
    m_symbol.placeWithShadow(position);
}

void EventSymbolVisitor::setModelRotation(u16 x, u16 y, u16 z)
{
    m_yaw = y;
    m_symbol.setRotation(x, y, z);
}

}  // namespace btl
