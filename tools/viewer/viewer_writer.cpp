/*
 * Assembles the viewers' text files as strings with explicit CR LF endings, then copies the
 * characters to bytes without a terminating zero.
 */
#include "tools/viewer/viewer_writer.h"

namespace orvtool {
namespace {

std::vector<u8> Bytes(const std::string& text) { return std::vector<u8>(text.begin(), text.end()); }

}  // namespace

std::vector<u8> ViewerNameList(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) text += name + "\r\n";
    // The empty line closes the list; a list without names consists of it alone.
    text += "\r\n";
    return Bytes(text);
}

std::vector<u8> ViewerCharaDefinition(const ViewerCharaDef& def)
{
    // An empty name still yields its line, so all four sections appear in a fixed order.
    auto section = [](const char* key, const std::string& name) {
        return std::string(key) + " " + (name.empty() ? "null" : name) + "\r\n";
    };
    std::string text = ".def KgsCharaViewer ver1.0\r\n";
    text += section(".nmdp", def.model);
    text += section(".ntxp", def.texture);
    text += section(".ncap", def.jointAnimation);
    text += section(".namp", def.materialAnimation);
    text += ".end\r\n";
    return Bytes(text);
}

}  // namespace orvtool
