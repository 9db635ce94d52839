// Text rasterised from Debian's DejaVu fonts (package fonts-dejavu-core) with SDL_ttf, as
// pictures for generated data.
#pragma once

#include <string>

#include "tools/lettering/picture.h"

namespace lettering {

enum class Face {
    kTitle,  // DejaVu Serif Bold: the game's name
    kLabel,  // DejaVu Sans Bold: menu labels
    kPlain,  // DejaVu Sans: small print
};
const char* FontPath(Face face);

struct TextStyle {
    Face face = Face::kLabel;
    int pixelSize = 16;
    Rgba colour{255, 255, 255, 255};
    int outline = 0;  // pixels of `edge` around every glyph (0: none)
    Rgba edge{0, 0, 0, 255};
};

// The text on a transparent picture as tall as the font's line and as wide as the text
// (plus the outline on every side). An empty picture, with the reason in *error when given,
// when the font cannot be opened or the text not rendered.
Picture Text(const TextStyle& style, const std::string& utf8, std::string* error = nullptr);

// Lays the text over `on`, its line box centred on (cx, cy). False (nothing drawn) when
// Text fails.
bool CentreText(Picture& on, const TextStyle& style, const std::string& utf8, int cx, int cy,
                std::string* error = nullptr);

}  // namespace lettering
