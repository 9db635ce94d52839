// Writers of the viewers' text files: name lists (one name per line, CR LF, a closing empty
// line) and character definition files.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace orvtool {

// "name\r\n" per name, then "\r\n".
std::vector<u8> ViewerNameList(const std::vector<std::string>& names);

// The four resource names of a character definition; an empty name writes "null".
struct ViewerCharaDef {
    std::string model;
    std::string texture;
    std::string jointAnimation;
    std::string materialAnimation;
};

// ".def KgsCharaViewer ver1.0", the four sections and ".end", lines ended by CR LF.
std::vector<u8> ViewerCharaDefinition(const ViewerCharaDef& def);

}  // namespace orvtool
