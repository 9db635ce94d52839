// Writer of xbn documents (element trees as 20-byte records in pre-order with a shared string
// pool) and of the layout archive "/MENU_LAYOUT.dat" (a MASS archive of compressed documents).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace xbntool {

struct Element {
    enum class Kind { None, Int, String, Raw };
    std::string name;
    Kind kind = Kind::None;
    s32 number = 0;
    std::string text;
    u32 rawType = 0;  // Kind::Raw: stored type word and value as they are
    u32 rawValue = 0;
    std::vector<Element> children;

    static Element Node(std::string name, std::vector<Element> children = {});
    static Element Int(std::string name, s32 value, std::vector<Element> children = {});
    static Element Str(std::string name, std::string value, std::vector<Element> children = {});
};

// The document image: the header ("XBN " tag, the record count, the pool size), the records
// and the pool (each distinct string stored once).
std::vector<u8> WriteXbn(const Element& root);

// Byte offset of record `index` in an image (for tests that damage one).
inline constexpr std::size_t RecordOffset(u32 index) { return 16 + std::size_t{index} * 20; }

// The layout archive: entry i holds document i, LZ77-compressed, named "layout_%02d.xbn".
std::vector<u8> WriteLayoutArchive(const std::vector<std::vector<u8>>& documents);

// Layout helpers: a unit, a frame with the usual attributes, a behaviour with parameters.
Element Unit(const std::string& name, s32 display, std::vector<Element> frames);
struct FrameSpec {
    s32 id = -1;
    s32 x = 0, y = 0, width = 0, height = 0;
    s32 group = -1;  // -1: no `group` attribute
    bool choices = false;
    const char* label = nullptr;  // null or empty: no `label`
};
Element Frame(const FrameSpec& spec, std::vector<Element> extra = {});
Element Behavior(const std::string& factory, std::initializer_list<s32> parameters);

}  // namespace xbntool
