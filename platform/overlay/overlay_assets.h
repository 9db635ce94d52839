// The overlay's images and font, resolved against the program's folder. The font
// "arial.ttf" does not ship on Linux: when it is not beside the program the Liberation
// Sans font (metric-compatible) is used.
#pragma once

#include <string>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace overlay {

inline constexpr const char* kFallbackFontPath = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
inline constexpr int kLabelFontSize = 20;

// The folder the assets are taken from (default: the program's folder, ending in '/').
void SetAssetFolder(const std::string& folder);
const std::string& AssetFolder();

// Loads an image of the asset folder; null (and a line on stderr) when it is missing.
SDL_Surface* LoadAssetImage(const char* name);
// Opens "arial.ttf" of the asset folder, else the fallback font; null when neither opens.
TTF_Font* OpenLabelFont();

}  // namespace overlay
