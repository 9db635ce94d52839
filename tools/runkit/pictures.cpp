#include "tools/runkit/pictures.h"

namespace runkit {

namespace {

// One palette for all pictures: deep blue panels, pale steel edges, a gold accent.
constexpr Colour kEdge{196, 208, 232, 255};
constexpr Colour kGold{248, 206, 86, 255};
constexpr Colour kGoldDark{120, 78, 18, 255};

}  // namespace

Canvas DrawWindowPanel()
{
    Canvas c(kPanelWidth, kPanelHeight);
    const float w = kPanelWidth;
    const float h = kPanelHeight;
    c.fill(RoundedRect(0, 0, w, h, 18), Solid(kEdge));
    c.fill(RoundedRect(3, 3, w - 3, h - 3, 15), VerticalGradient({36, 48, 86, 240}, {14, 18, 38, 240}, 3, h - 3));
    // A thin inner line frames the content.
    c.fill(Minus(RoundedRect(9, 9, w - 9, h - 9, 10), RoundedRect(10, 10, w - 10, h - 10, 9)),
           Solid({110, 130, 180, 150}));
    return c;
}

Canvas DrawButton()
{
    Canvas c(kButtonWidth, kButtonHeight);
    const float w = kButtonWidth;
    const float h = kButtonHeight;
    c.fill(RoundedRect(0, 0, w, h, 14), Solid(kEdge));
    c.fill(RoundedRect(2, 2, w - 2, h - 2, 12), VerticalGradient({74, 92, 140, 255}, {30, 38, 70, 255}, 2, h - 2));
    // Soft sheen over the upper half.
    c.fill(RoundedRect(4, 4, w - 4, h / 2, 10), VerticalGradient({255, 255, 255, 48}, {255, 255, 255, 8}, 4, h / 2));
    return c;
}

Canvas DrawPointer()
{
    Canvas c(kPointerSize, kPointerSize);
    const float mid = kPointerSize / 4.0f;  // the button's middle row lies here
    c.fill(Triangle(4, mid - 8, 4, mid + 8, 28, mid), Solid(kGoldDark));
    c.fill(Triangle(6.5f, mid - 4.5f, 6.5f, mid + 4.5f, 23.5f, mid), VerticalGradient({255, 236, 150, 255}, kGold, mid - 5, mid + 5));
    return c;
}

Canvas DrawIcon()
{
    Canvas c(kIconSize, kIconSize);
    const float s = kIconSize;
    c.fill(RoundedRect(0, 0, s, s, 12), VerticalGradient({52, 70, 124, 255}, {16, 20, 44, 255}, 0, s));
    c.fill(Ring(s / 2, s / 2, 17, 24), VerticalGradient({255, 236, 150, 255}, {206, 150, 40, 255}, 8, s - 8));
    // A diamond in the ring.
    c.fill(Triangle(s / 2, 18, s / 2 - 9, s / 2, s / 2 + 9, s / 2), Solid({236, 242, 255, 255}));
    c.fill(Triangle(s / 2, s - 18, s / 2 - 9, s / 2, s / 2 + 9, s / 2), Solid({170, 186, 226, 255}));
    return c;
}

}  // namespace runkit
