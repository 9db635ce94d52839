/*
 * Renders a string with SDL_ttf and turns the glyph coverage into a Picture in the style's colour.
 * Text starts the library, opens the font and releases both again within one call, so no font is
 * kept between calls. For an outline, Dilated makes a widened copy in the edge colour and the
 * glyphs are laid over it. CentreText builds on Text and takes an empty picture as failure.
 */
#include "tools/lettering/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

namespace lettering {

namespace {

bool Fail(std::string* error, const std::string& what)
{
    if (error) *error = what;
    return false;
}

// Every pixel's alpha raised to the strongest within `radius` (a disc): the outline's shape.
Picture Dilated(const Picture& text, int radius, Rgba edge)
{
    const int w = text.width(), h = text.height();
    std::vector<u8> alpha(static_cast<std::size_t>(w) * h, 0);
    const std::vector<u8>& bytes = text.bytes();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const u8 a = bytes[(static_cast<std::size_t>(y) * w + x) * 4 + 3];
            // Only pixels with some alpha spread, so the cost is the disc's area times the inked
            // pixels.
            if (a == 0) continue;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int tx = x + dx, ty = y + dy;
                    // Adding radius to the squared limit fills out small discs: radius 1 has limit
                    // 2 and takes in the diagonal neighbours, radius 2 has limit 6 and takes in
                    // (2, 1) but not (2, 2).
                    if (tx < 0 || ty < 0 || tx >= w || ty >= h || dx * dx + dy * dy > radius * radius + radius) continue;
                    u8& to = alpha[static_cast<std::size_t>(ty) * w + tx];
                    to = std::max(to, a);
                }
        }
    // The result has the input's size, so the caller must already have left a border of `radius`
    // for the outline to fit.
    Picture out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (const u8 a = alpha[static_cast<std::size_t>(y) * w + x])
                out.set(x, y, {edge.r, edge.g, edge.b, static_cast<u8>((a * edge.a + 127) / 255)});
    return out;
}

}  // namespace

const char* FontPath(Face face)
{
    switch (face) {
    case Face::kTitle: return "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
    case Face::kLabel: return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // kPlain leaves the switch for the final return, which also serves a value outside the enum.
    case Face::kPlain: break;
    }
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

Picture Text(const TextStyle& style, const std::string& utf8, std::string* error)
{
    // SDL_ttf counts its users, so this pairs with the program's own use in one process.
    if (TTF_Init() != 0) {
        Fail(error, std::string("SDL_ttf: ") + SDL_GetError());
        return {};
    }
    Picture glyphs;
    TTF_Font* font = TTF_OpenFont(FontPath(style.face), style.pixelSize);
    if (!font) {
        Fail(error, std::string("cannot open the font ") + FontPath(style.face) + " (Debian package fonts-dejavu-core)");
    } else {
        // An empty string is drawn as a space, because SDL_ttf may report zero-width text as an
        // error; the result is then blank but not a failure. White is only a carrier, as the
        // style's colour is applied below.
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8.empty() ? " " : utf8.c_str(), SDL_Color{255, 255, 255, 255});
        // In this format the alpha is the top byte of each 32-bit pixel, which the shift by 24
        // below relies on.
        SDL_Surface* argb = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (!argb) {
            Fail(error, "cannot render \"" + utf8 + "\": " + SDL_GetError());
        } else {
            const int pad = std::max(style.outline, 0);
            glyphs = Picture(argb->w + 2 * pad, argb->h + 2 * pad);
            SDL_LockSurface(argb);
            for (int y = 0; y < argb->h; ++y) {
                // pitch is in bytes and may exceed four times the width, so rows are stepped in
                // bytes before the cast.
                const auto* row = reinterpret_cast<const u32*>(static_cast<const u8*>(argb->pixels) + y * argb->pitch);
                for (int x = 0; x < argb->w; ++x) {
                    // Coverage times the style's alpha, divided by 255 with rounding below:
                    // coverage 200 at alpha 128 gives 25600, stored as 100.
                    const u32 a = (row[x] >> 24) * style.colour.a;
                    glyphs.set(x + pad, y + pad,
                               {style.colour.r, style.colour.g, style.colour.b, static_cast<u8>((a + 127) / 255)});
                }
            }
            SDL_UnlockSurface(argb);
            if (pad > 0) {
                Picture framed = Dilated(glyphs, pad, style.edge);
                // The glyphs go on last, so the edge colour shows around them and through their
                // soft borders.
                framed.over(glyphs, 0, 0);
                glyphs = framed;
            }
        }
        // The conversion makes a second surface, so both are freed; SDL_FreeSurface accepts the
        // null left by a failed step.
        SDL_FreeSurface(argb);
        SDL_FreeSurface(rendered);
        TTF_CloseFont(font);
    }
    // Reached with or without a font, to balance the TTF_Init above; the early return follows a
    // failed init and needs no match.
    TTF_Quit();
    return glyphs;
}

bool CentreText(Picture& on, const TextStyle& style, const std::string& utf8, int cx, int cy, std::string* error)
{
    const Picture text = Text(style, utf8, error);
    if (text.empty()) return false;
    on.over(text, cx - text.width() / 2, cy - text.height() / 2);
    return true;
}

}  // namespace lettering
