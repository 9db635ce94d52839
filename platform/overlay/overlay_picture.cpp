/*
 * Composes an overlay as one software surface, drawn back to front: the dimming sheet, then the
 * dialog panel and its question if there is one, then the buttons, and the pointer on top. The
 * rectangle functions compute positions from the window size alone or with the panel width, and
 * the same rectangles place both the buttons and the pointer. Images and labels live just for the
 * duration of one build; the finished sheet passes to the caller.
 */
#include "platform/overlay/overlay_picture.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

#include "platform/overlay/menu_strings.h"
#include "platform/overlay/overlay_assets.h"

namespace overlay {

namespace {

// On a little-endian machine these masks put the bytes in memory as R, G, B, A.
constexpr Uint32 kRedMask = 0x000000FF;
constexpr Uint32 kGreenMask = 0x0000FF00;
constexpr Uint32 kBlueMask = 0x00FF0000;
constexpr Uint32 kAlphaMask = 0xFF000000;

// Frees its surface at the end of the scope; a null surface is allowed, so a failed load can be
// held too.
struct SurfaceOwner {
    SDL_Surface* s = nullptr;
    ~SurfaceOwner()
    {
        if (s) SDL_FreeSurface(s);
    }
};

void Blit(SDL_Surface* src, SDL_Surface* dst, s32 x, s32 y)
{
    // SDL takes only the position from the destination rectangle; the zero width and height do not
    // limit the blit.
    SDL_Rect r{x, y, 0, 0};
    SDL_BlitSurface(src, nullptr, dst, &r);
}

// Renders a label in white; null for an empty label (nothing to draw) or no font.
SDL_Surface* RenderLabel(TTF_Font* font, const std::string& text)
{
    if (!font || text.empty()) return nullptr;
    return TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
}

// One button: its image with the label centred on it. Without the image the label is
// centred on the button's rectangle of the sheet directly.
void DrawButton(SDL_Surface* sheet, const ButtonRect& rect, TTF_Font* font, const std::string& label)
{
    // Loaded anew for each button because the label is drawn into this surface, and a shared one
    // would carry the first label into the second button.
    SurfaceOwner button{LoadAssetImage("button_off.png")};
    SurfaceOwner text{RenderLabel(font, label)};
    // A 100 x 24 label lands at 120 - 50 = 70 and 36 - 12 = 24 inside the button.
    const s32 tx = kButtonWidth / 2 - (text.s ? text.s->w / 2 : 0);
    const s32 ty = kButtonHeight / 2 - (text.s ? text.s->h / 2 : 0);
    if (button.s) {
        if (text.s) Blit(text.s, button.s, tx, ty);
        Blit(button.s, sheet, rect.x, rect.y);
    } else if (text.s) {
        Blit(text.s, sheet, rect.x + tx, rect.y + ty);
    }
}

}  // namespace

SDL_Surface* CreateRgbaSurface(s32 width, s32 height)
{
    return SDL_CreateRGBSurface(0, width, height, 32, kRedMask, kGreenMask, kBlueMask, kAlphaMask);
}

ButtonRect PauseItemRect(s32 w, s32 h, int item)
{
    // In an 800 x 600 window both items start at x = 280, with item 0 at y = 192 and item 1 at y =
    // 336.
    return {w / 2 - kButtonWidth / 2, item == 0 ? h / 2 - 108 : h / 2 + 36, kButtonWidth, kButtonHeight};
}

ButtonRect QuitButtonRect(s32 w, s32 h, s32 panelWidth, int item)
{
    // The gap on each side of the window's centre: a 600 pixel panel gives 40, so in an 800 pixel
    // window the buttons start at 120 and 440. A missing panel has width 0, and the buttons then
    // meet at the centre.
    const s32 d = panelWidth / 15;
    return {item == 0 ? w / 2 - d - kButtonWidth : w / 2 + d, h / 2 + 36, kButtonWidth, kButtonHeight};
}

// The fraction is cut off after the sum: for a button at (280, 192) and a 60 x 40 pointer, x is
// 220 + 41.37, so 261, and y is 36 - 10 + 192 = 218.
void PointerPosition(const ButtonRect& rect, s32 p, s32 q, s32* x, s32* y)
{
    *x = static_cast<s32>(static_cast<double>(rect.x - p) + kButtonWidth / 5.8);
    *y = kButtonHeight / 2 - q / 4 + rect.y;
}

SDL_Surface* BuildOverlaySurface(int kind, int selection, s32 w, s32 h)
{
    SDL_Surface* sheet = CreateRgbaSurface(w, h);
    if (!sheet) {
        std::fprintf(stderr, "CreateRGBSurface failed: %s\n", SDL_GetError());
        return nullptr;
    }
    // Alpha 127 of 255 lets about half of the picture below show through.
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 0, 0, 0, 127));

    TTF_Font* font = OpenLabelFont();
    ButtonRect rects[2];
    if (kind == 0) {
        rects[0] = PauseItemRect(w, h, 0);
        rects[1] = PauseItemRect(w, h, 1);
        DrawButton(sheet, rects[0], font, OS_GetMenuString(kMenuPauseResume));
        DrawButton(sheet, rects[1], font, OS_GetMenuString(kMenuPauseQuit));
    } else {
        SurfaceOwner panel{LoadAssetImage("window.png")};
        const s32 pw = panel.s ? panel.s->w : 0;
        if (panel.s) Blit(panel.s, sheet, (w - pw) / 2, (h - panel.s->h) / 2);
        rects[0] = QuitButtonRect(w, h, pw, 0);
        rects[1] = QuitButtonRect(w, h, pw, 1);
        SurfaceOwner question{RenderLabel(font, OS_GetMenuString(kMenuQuitQuestion))};
        // The question is centred h / 15 above the middle of the window, at y = 260 for a height
        // of 600.
        if (question.s) Blit(question.s, sheet, w / 2 - question.s->w / 2, h / 2 - h / 15 - question.s->h / 2);
        DrawButton(sheet, rects[0], font, OS_GetMenuString(kMenuQuitButtonQuit));
        DrawButton(sheet, rects[1], font, OS_GetMenuString(kMenuQuitButtonStay));
    }
    // The font may be closed here because the labels are already rendered to surfaces; the pointer
    // needs none.
    if (font) TTF_CloseFont(font);

    SurfaceOwner pointer{LoadAssetImage("point.png")};
    if (pointer.s) {
        s32 x = 0, y = 0;
        // Any selection other than 1 points at the first button, which keeps the index within
        // rects.
        PointerPosition(rects[selection == 1 ? 1 : 0], pointer.s->w, pointer.s->h, &x, &y);
        Blit(pointer.s, sheet, x, y);
    }
    return sheet;
}

}  // namespace overlay
