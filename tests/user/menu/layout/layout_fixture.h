// Shared set-up of the layout tests: heaps, pad, sprite manager, a probe behaviour that logs
// every call it gets, and an owner that logs its events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/frame/input.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/sys2d/ds_sys2d_ncd.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "tools/xbn/xbn_writer.h"
#include "user/menu/layout/layout.h"

namespace layouttest {

using xbntool::Frame;
using xbntool::Unit;

// One log shared by every probe in the program. It outlives a single test, so SetUp empties it.
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// The ids of the frames whose behaviour was stepped (update), oldest first.
inline std::vector<s32>& Updates()
{
    // Kept apart from Log so that the stepping of frames does not appear between the calls a test
    // compares.
    static std::vector<s32> updates;
    return updates;
}

// Logs "<call>:<frame id>"; answers onDecide/onCancel/onKey with `answer`.
class Probe : public layout::FrameBehavior {
public:
    // Shared by all probes, so setting it changes the reply of each one at once; SetUp puts it
    // back to false.
    static inline bool answer = false;
    layout::FrameBehavior* cast(const ds::ClassTypeId&) override { return nullptr; }
    void attach(layout::Frame* f, const layout::AttachContext* c) override
    {
        Log().push_back("attach:" + std::to_string(f->id) + ":" + std::to_string(c->display));
    }
    void start(layout::Frame* f) override { Log().push_back("start:" + std::to_string(f->id)); }
    void update(layout::Frame* f) override { Updates().push_back(f->id); }
    void detach(layout::Frame* f) override { Log().push_back("detach:" + std::to_string(f->id)); }
    // No frame is passed here, so the id comes from the inherited `frame` pointer, which must be
    // set by the time this runs. The same holds for resume, onMove and Note.
    void suspend() override { Log().push_back("suspend:" + std::to_string(frame->id)); }
    void resume() override { Log().push_back("resume:" + std::to_string(frame->id)); }
    bool onDecide(layout::Frame* f) override { return Note("decide", f); }
    bool onCancel(layout::Frame* f) override { return Note("cancel", f); }
    bool onKey(layout::Frame* f, u32) override { return Note("key", f); }
    void onFocus(layout::Frame* f) override { Log().push_back("focus:" + std::to_string(f->id)); }
    void onBlur(layout::Frame* f) override { Log().push_back("blur:" + std::to_string(f->id)); }
    void onMove(s16 x, s16 y) override
    {
        Log().push_back("move:" + std::to_string(frame->id) + ":" + std::to_string(x) + "," + std::to_string(y));
    }

private:
    bool Note(const char* what, layout::Frame* focused)
    {
        // Writes the probe's own frame first and the focused frame after it: "decide:3<7" means
        // the probe on frame 3 was asked while 7 was the frame passed in. The two differ when a
        // call reaches a probe on another frame.
        Log().push_back(std::string(what) + ":" + std::to_string(frame->id) + "<" + std::to_string(focused->id));
        return answer;
    }
};

class ProbeFactory : public layout::FrameBehaviorFactory {
public:
    ProbeFactory() : FrameBehaviorFactory("Probe") {}
    // Makes a new probe for each request and keeps no pointer to it.
    layout::FrameBehavior* create() override { return new Probe(); }
};

// Records each event before answering, so refused events show up in the lists too. Both vectors
// grow together, and the same index in each describes one event.
class Owner : public LayoutBehavior {
public:
    std::vector<std::pair<s32, u32>> events;  // type, keys
    std::vector<s32> focusedIds;
    u32 handles = 0;  // bit n: handle events of type n
    bool handleEvent(const LayoutEvent* e) override
    {
        events.push_back({e->type, e->keys});
        // An event without a frame is stored as -1, which keeps the two lists in step.
        focusedIds.push_back(e->frame ? e->frame->id : -1);
        // With handles = 4 only type 2 is answered true; with the default 0 every event is left
        // unhandled. The type has to be below 32, the width of the mask.
        return (handles >> e->type) & 1;
    }
};

// The pairs handed to the sound hook, in the order they were requested.
inline std::vector<std::pair<u32, u32>>& Sounds()
{
    static std::vector<std::pair<u32, u32>> s;
    return s;
}

// The layout, the pad and the sprite manager are single instances that live across tests, so SetUp
// resets them and TearDown undoes what a test left open.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x10000);
        sys2d::NCDataRegistry::reset();
        sys2d::Manager::instance().initialize(false);
        ds::CPad::instance().initialize();
        frame::OS_SetPresentedPadWord(0);
        Log().clear();
        Updates().clear();
        Sounds().clear();
        Probe::answer = false;
        layout::fbRegisterStandardFactories();
        // The factory is a member of the fixture, so it is linked only while the test runs and
        // unlinked in TearDown before it is destroyed.
        probe_.dgsllLink();
        layout::layoutSetSoundHook([](u32 a, u32 i) { Sounds().push_back({a, i}); });
        L().unloadAllDocuments();
        L().setCursorSprites(nullptr, nullptr);
        L().updateEnabled = 1;
    }
    void TearDown() override
    {
        // Closing comes before unloading, since the open unit was made from one of those
        // documents.
        L().close();
        L().unloadAllDocuments();
        layout::layoutSetSoundHook(nullptr);
        probe_.dgsllUnlink();
        sys2d::Manager::instance().initialize(false);
        frame::OS_SetPresentedPadWord(0);
    }

    static layout::Layout& L() { return layout::Layout::instance(); }

    static void Load(const xbntool::Element& root)
    {
        const std::vector<u8> image = xbntool::WriteXbn(root);
        // ASSERT_TRUE requires a void function; a failure ends Load only, and the test itself
        // carries on.
        ASSERT_TRUE(L().loadDocumentImage(image.data(), static_cast<u32>(image.size())));
    }

    // One frame with the pad word held, then one with nothing held (a fresh press next time).
    static void Press(u16 pad)
    {
        // The order matters: the pad has to take in the word before the layout steps, or the
        // layout would still see the previous state. One Press therefore steps the layout twice,
        // once held and once released.
        frame::OS_SetPresentedPadWord(pad);
        ds::CPad::instance().update();
        L().update();
        frame::OS_SetPresentedPadWord(0);
        ds::CPad::instance().update();
        L().update();
    }

    // Gives -1 when nothing is focused, so tests can compare ids without a null check.
    static s32 FocusedId() { return L().focusedFrame() ? L().focusedFrame()->id : -1; }

    ProbeFactory probe_;
};

inline xbntool::Element Doc(std::vector<xbntool::Element> units, std::vector<xbntool::Element> rootAttributes = {})
{
    // The root's own attributes come first and the units follow in the order given.
    for (auto& u : units) rootAttributes.push_back(std::move(u));
    return xbntool::Element::Node("layout", std::move(rootAttributes));
}

}  // namespace layouttest
