// Part 35, the navigation-map test: a navigation map created on the screens (nothing loaded
// into it), the sprite manager stepped and drawn each frame; A goes back to the lobby.
#pragma once

#include "user/framework/part/game_part.h"

namespace map2d {
class NaviMap;
}

namespace debug {

class TestPartA : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 35;
    static TestPartA& instance();

    void doInitialize() override;
    void doUninitialize() override;
    void draw() override;
    void update() override;

    // The navigation map the part made (null outside the part).
    map2d::NaviMap* naviMap() const { return m_naviMap; }

private:
    TestPartA() = default;
    map2d::NaviMap* m_naviMap = nullptr;
};

sys::MorvoGamePart& testPartA();

}  // namespace debug
