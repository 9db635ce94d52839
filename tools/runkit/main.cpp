// orv-runkit <folder>: writes the files the program opens beside itself (menu.txt, the
// overlay pictures, the window icon and the label font) into the folder.
//
// Setting: ORV_RUNKIT_FONT names another TrueType font to copy as arial.ttf.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/runkit/run_folder.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orv-runkit <folder>\n");
        return 2;
    }
    const char* font = std::getenv("ORV_RUNKIT_FONT");
    std::string error;
    if (!runkit::WriteRunFolder(argv[1], font && *font ? font : runkit::DefaultFontSource(), &error)) {
        std::fprintf(stderr, "orv-runkit: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
