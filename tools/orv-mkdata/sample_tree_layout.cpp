#include "tools/orv-mkdata/sample_tree_layout.h"

#include "tools/orv-mkdata/sample_parts.h"

#include "tools/lz/lz_writer.h"
#include "tools/menu/menu_cells_writer.h"
#include "tools/msd/msd_writer.h"
#include "tools/xbn/xbn_writer.h"

namespace orvtool {

namespace {

using xbntool::Behavior;
using xbntool::Element;
using xbntool::Frame;
using xbntool::Unit;

std::vector<u8> Document(std::vector<Element> units)
{
    return xbntool::WriteXbn(Element::Node("layout", std::move(units)));
}

// The title: three choices on the lower screen, each with a text frame, under a logo frame
// that slides in as the opening performance.
std::vector<u8> Title()
{
    return Document({Unit("title", 1, {
        Frame({.id = 1, .x = 40, .y = 24, .width = 176, .height = 48, .label = "logo"}),
        Frame({.id = 10, .x = 64, .y = 96, .width = 128, .height = 20, .group = 0, .choices = true},
              {Behavior("FBText", {1000115, 0, 2})}),
        Frame({.id = 11, .x = 64, .y = 120, .width = 128, .height = 20, .group = 0, .choices = true},
              {Behavior("FBText", {1000116, 0, 2})}),
        Frame({.id = 12, .x = 64, .y = 144, .width = 128, .height = 20, .group = 0, .choices = true},
              {Behavior("FBText", {1000117, 0, 2})}),
        Element::Node("performance", {
            Element::Node("moving", {Element::Str("name", "logo"),
                                     Element::Node("from", {Element::Int("x", 0), Element::Int("y", -48)}),
                                     Element::Node("to", {Element::Int("x", 0), Element::Int("y", 0)}),
                                     Element::Int("steps", 8)}),
            Element::Int("wait", 4),
        }),
    })});
}

// The field's lower screen: the map area and two buttons below it.
std::vector<u8> FieldLower()
{
    return Document({Unit("field_lower", 1, {
        Frame({.id = 1, .x = 0, .y = 0, .width = 256, .height = 160, .label = "map"}),
        Frame({.id = 2, .x = 8, .y = 164, .width = 112, .height = 24, .group = 0, .choices = true},
              {Behavior("FBText", {4, 0, 2})}),
        Frame({.id = 3, .x = 136, .y = 164, .width = 112, .height = 24, .group = 0, .choices = true},
              {Behavior("FBText", {1000117, 0, 2})}),
    })});
}

// The save error menu: the message frame the error page fills in.
std::vector<u8> BackupError()
{
    return Document({Unit("BackupErrMenu", 0, {
        Frame({.id = 4994, .x = 24, .y = 120, .width = 432, .height = 80}, {Behavior("FBText", {60000, 1, 0})}),
    })});
}

// The field menu: a column of five commands and a money frame.
std::vector<u8> FieldMenu()
{
    std::vector<Element> frames;
    for (s32 i = 0; i < 5; ++i)
        frames.push_back(Frame({.id = 100 + i, .x = 320, .y = 40 + 32 * i, .width = 140, .height = 28, .group = 0, .choices = true},
                               {Behavior("FBText", {1000115 + (i % 3), 1, 0})}));
    frames.push_back(Frame({.id = 200, .x = 320, .y = 260, .width = 140, .height = 28}, {Behavior("FBText", {1000160, 1, 1})}));
    // A page's opening: its frame (24x8 units) slides in from the right in four frames,
    // then the money frame shows and the page waits two frames.
    frames.push_back(Element::Node("performance", {
        Element::Node("moving", {Element::Str("size", "24x8"),
                                 Element::Node("start", {Element::Int("x", 480), Element::Int("y", 0)}),
                                 Element::Node("end", {Element::Int("x", 288), Element::Int("y", 0)}),
                                 Element::Int("frames", 4)}),
        Element::Node("activate", {Element::Int("id", 200)}),
        Element::Int("wait", 2),
    }));
    return Document({Unit("menu_top", 0, frames)});
}

}  // namespace

void AddLayoutSample(SampleTree& tree)
{
    std::vector<std::vector<u8>> documents(kSampleLayoutEntries, Document({}));
    documents[kSampleLayoutTitle] = Title();
    documents[kSampleLayoutFieldLower] = FieldLower();
    documents[kSampleLayoutBackupError] = BackupError();
    documents[kSampleLayoutFieldMenu] = FieldMenu();
    tree.putFile("MENU_LAYOUT.dat", xbntool::WriteLayoutArchive(documents));
    // The rest of the menu resources beside the windows' archive.
    tree.putFile("MENU.dat", menutool::WriteMenuArchive());
}

}  // namespace orvtool
