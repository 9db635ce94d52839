// The performers drawn over the battle's display: a fighter's top line is where its position
// lands on the screen, and the wipe is a slanted band of light drawn over the scene with the
// 3D engine in screen space.
#pragma once

#include "user/battle/performer/performer.h"

namespace btl {

class BattleDisplay;

class RunPerformerView : public PerformerView {
public:
    static constexpr s32 kScreenWidth = 256;
    static constexpr s32 kScreenHeight = 192;
    // The wipe's colour and alpha (0-31), and how far its lower end trails at most.
    static constexpr u16 kWipeColour = 0x7FFF;
    static constexpr u32 kWipeAlpha = 16;
    static constexpr s32 kWipeSlant = 64;
    static constexpr u32 kWipePolygonId = 62;

    explicit RunPerformerView(BattleDisplay& display) : m_display(display) {}

    u16 topLine(const BaseBattleCharacter& fighter) const override;
    void drawWipe(Fixed32 nearEdge, Fixed32 farEdge, Fixed32 farEdgeShift) override;
    // The split model is not drawn as pieces yet: the fighter stays as it is.
    void drawPieces(const BaseBattleCharacter&, Fixed32) override {}

    // The wipe band's corners in screen pixels for the edges: the top edge runs from
    // `topLeft` to `topRight`; the bottom edge is the same, `slant` pixels to the left.
    struct Band {
        s32 topLeft;
        s32 topRight;
        s32 slant;
    };
    static Band wipeBand(Fixed32 nearEdge, Fixed32 farEdge, Fixed32 farEdgeShift);

private:
    BattleDisplay& m_display;
};

}  // namespace btl
