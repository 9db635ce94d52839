// The part that runs a viewer director: it fades both screens in, creates the director and
// initialises it, forwards draw and update, and on leaving finalises and deletes it and lets
// go of the texture and palette managers. The viewer parts have no way back of their own: a
// soft reset leaves them.
#pragma once

#include "user/framework/part/game_part.h"
#include "user/viewer/framework/viewer_director.h"

namespace kgs::vs {

class ViewerPart : public sys::MorvoGamePart {
public:
    static constexpr u32 kFadeFrames = 30;

    void doInitialize() override;
    void doUninitialize() override;
    void draw() override;
    void update() override;

    ViewerDirector* director() const { return m_director; }

protected:
    virtual ViewerDirector* createDirector() = 0;

private:
    ViewerDirector* m_director = nullptr;
};

}  // namespace kgs::vs
