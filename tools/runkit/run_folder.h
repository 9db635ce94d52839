// Writes the files the program opens from its own folder: menu.txt, icon.png, window.png,
// button_off.png, point.png and arial.ttf (a copy of a metric-compatible font, by default
// Liberation Sans).
#pragma once

#include <string>

namespace runkit {

// The font copied as "arial.ttf" unless another is given.
const char* DefaultFontSource();

// Creates the folder (and its parents) and writes every file, replacing older copies.
// False, with the reason in *error, when a file cannot be written or the font not copied.
bool WriteRunFolder(const std::string& folder, const std::string& fontSource, std::string* error);

}  // namespace runkit
