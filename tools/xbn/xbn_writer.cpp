/*
 * Flattens a tree of elements into one byte image and packs several such images into an archive.
 * WriteXbn walks the tree once through Emit, which appends one record per element and puts names
 * and texts into a Pool; records hold pool offsets instead of strings. The header goes in front
 * afterwards, as its counts are known only when the walk is over. Unit, Frame and Behavior only
 * build trees to be written this way.
 */
#include "tools/xbn/xbn_writer.h"

#include <cstdio>
#include <map>

#include "tools/common/byte_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"

namespace xbntool {

Element Element::Node(std::string name, std::vector<Element> children)
{
    Element e;
    e.name = std::move(name);
    e.children = std::move(children);
    return e;
}

Element Element::Int(std::string name, s32 value, std::vector<Element> children)
{
    Element e = Node(std::move(name), std::move(children));
    e.kind = Kind::Int;
    e.number = value;
    return e;
}

Element Element::Str(std::string name, std::string value, std::vector<Element> children)
{
    Element e = Node(std::move(name), std::move(children));
    e.kind = Kind::String;
    e.text = std::move(value);
    return e;
}

namespace {

struct Pool {
    std::vector<u8> bytes;
    std::map<std::string, u32> offsets;
    // Offsets count from the start of the pool and include each string's closing zero: adding
    // "id", "x" and "id" again answers 0, 3 and 0.
    u32 add(const std::string& s)
    {
        auto it = offsets.find(s);
        if (it != offsets.end()) return it->second;
        const u32 at = static_cast<u32>(bytes.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
        offsets.emplace(s, at);
        return at;
    }
};

// Counts all descendants but not e itself: an element with two children, one of which has a child
// of its own, gives 3, and a leaf gives 0.
u32 CountBelow(const Element& e)
{
    u32 n = 0;
    for (const Element& c : e.children) n += 1 + CountBelow(c);
    return n;
}

void Emit(const Element& e, Pool& pool, std::vector<u8>& records)
{
    // The place is kept as an offset because the recursion below grows the vector and may move its
    // storage. Reserving the record before visiting the children is what puts a parent ahead of
    // them.
    const std::size_t at = records.size();
    records.resize(at + 20);
    u32 type = 0, value = 0;
    switch (e.kind) {
    case Element::Kind::Int: type = 2; value = static_cast<u32>(e.number); break;
    case Element::Kind::String: type = 1; value = pool.add(e.text); break;
    case Element::Kind::Raw: type = e.rawType; value = e.rawValue; break;
    case Element::Kind::None: break;
    }
    orvtool::le::PutU32(records, at + 0, pool.add(e.name));
    orvtool::le::PutU32(records, at + 4, type);
    orvtool::le::PutU32(records, at + 8, value);
    orvtool::le::PutU32(records, at + 12, static_cast<u32>(e.children.size()));
    // With records in pre-order, this count leads past the subtree: the next sibling is at this
    // record's index plus 1 plus the count.
    orvtool::le::PutU32(records, at + 16, CountBelow(e));
    for (const Element& c : e.children) Emit(c, pool, records);
}

}  // namespace

std::vector<u8> WriteXbn(const Element& root)
{
    Pool pool;
    std::vector<u8> records;
    Emit(root, pool, records);
    std::vector<u8> out = {'X', 'B', 'N', ' ', 1, 0, 0, 0};
    orvtool::le::PutU32(out, 8, static_cast<u32>(records.size() / 20));
    orvtool::le::PutU32(out, 12, static_cast<u32>(pool.bytes.size()));
    out.insert(out.end(), records.begin(), records.end());
    out.insert(out.end(), pool.bytes.begin(), pool.bytes.end());
    // The pool size was stored before this padding, so it counts the strings alone.
    orvtool::le::Align4(out);
    return out;
}

std::vector<u8> WriteLayoutArchive(const std::vector<std::vector<u8>>& documents)
{
    orvtool::MassWriter mass;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        char name[32];
        // Two digits are a minimum: document 3 becomes "layout_03.xbn" and document 100
        // "layout_100.xbn".
        std::snprintf(name, sizeof name, "layout_%02zu.xbn", i);
        mass.add(name, orvtool::LzCompress(documents[i]));
    }
    return mass.build();
}

Element Unit(const std::string& name, s32 display, std::vector<Element> frames)
{
    std::vector<Element> children = {Element::Str("name", name), Element::Int("display", display)};
    for (Element& f : frames) children.push_back(std::move(f));
    return Element::Node("unit", std::move(children));
}

Element Frame(const FrameSpec& spec, std::vector<Element> extra)
{
    std::vector<Element> c;
    c.push_back(Element::Int("id", spec.id));
    if (spec.label && *spec.label) c.push_back(Element::Str("label", spec.label));
    c.push_back(Element::Int("x", spec.x));
    c.push_back(Element::Int("y", spec.y));
    c.push_back(Element::Int("width", spec.width));
    c.push_back(Element::Int("height", spec.height));
    // Group 0 is written; any negative value leaves the attribute out.
    if (spec.group >= 0) c.push_back(Element::Int("group", spec.group));
    if (spec.choices) c.push_back(Element::Node("choices"));
    for (Element& e : extra) c.push_back(std::move(e));
    return Element::Node("frame", std::move(c));
}

Element Behavior(const std::string& factory, std::initializer_list<s32> parameters)
{
    std::vector<Element> p;
    // All parameters share one name, so only their order tells them apart.
    for (s32 v : parameters) p.push_back(Element::Int("parameter", v));
    return Element::Str("behavior", factory, std::move(p));
}

}  // namespace xbntool
