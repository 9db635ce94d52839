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
    // The fighter's model cut into four pieces by the camera's vertical and horizontal planes
    // through the centre of its box, each drawn on its own and moved away from the centre,
    // sideways and up or down on the screen, by spread × the model's radius. The whole model
    // is hidden from then on (it is vanishing).
    void drawPieces(const BaseBattleCharacter& fighter, Fixed32 spread) override;

    // The model's box in view space: its centre (whole units, as the graphics library gets
    // the vertices) and its radius (the largest of its scaled half-sizes, 20.12).
    struct Split {
        f32 centre[3];
        Fixed32 radius;
    };
    // False when the fighter has no model of the character manager.
    static bool splitOf(s32 modelIndex, Split* out);
    // How far each piece has moved on either axis at that spread (whole units).
    static f32 pieceOffset(Fixed32 radius, Fixed32 spread);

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
