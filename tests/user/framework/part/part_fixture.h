// A part system with logging test parts registered under a few ids, driven frame by frame
// with a presented pad word.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/frame/input.h"
#include "system/ds/device/card/ds_card.h"
#include "system/ds/device/pad/ds_pad.h"
#include "tests/user/framework/part/test_part.h"
#include "system/debug/dg_menu_system.h"
#include "user/framework/part/part_api.h"
#include "user/framework/part/part_system.h"

namespace parttest {

class PartSystemTest : public ::testing::Test {
protected:
    static constexpr u16 kChord = 0x030C;  // L+R+START+SELECT

    void SetUp() override
    {
        system().reset();
        ds::CCard::instance().Reset();
        frame::OS_SetPresentedPadWord(0);
        ds::CPad::instance().initialize();
        dgResetGlobalMenu();
        sysSetUpdateWhileDebugMenu(false);
        for (int id : {1, 2, 3, 4, 5, 9, 23}) {
            parts_.push_back(std::make_unique<TestPart>(id, &log_));
            gmRegisterPart(id, parts_.back().get());
        }
        system().setResetTarget(23);
    }
    void TearDown() override
    {
        frame::OS_SetPresentedPadWord(0);
        system().reset();
    }

    static sys::MorvoPartSystem& system() { return sys::MorvoPartSystem::instance(); }
    TestPart& part(int id) { return static_cast<TestPart&>(*system().partAt(id)); }

    // One frame with the pad word presented for it.
    void frame(u16 pad = 0)
    {
        frame::OS_SetPresentedPadWord(pad);
        system().update(23);
    }
    // One frame in which part `from` asks for `to` and suspends itself; the switch itself
    // happens in the next frame.
    void suspendInto(int from, int to)
    {
        part(from).onUpdate = [to](TestPart& p) {
            gmRequestPart(to);
            p.setSuspended(true);
        };
        frame();
        part(from).onUpdate = nullptr;
    }
    // The log since the last call.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(log_);
        return out;
    }
    // The same without the per-frame slots other than update.
    std::vector<std::string> takeLifecycle()
    {
        std::vector<std::string> out;
        for (const std::string& e : take()) {
            static const char* kFrameSlots[] = {":begin", ":end", ":draw", ":preUpdate", ":post1", ":post3"};
            if (std::none_of(std::begin(kFrameSlots), std::end(kFrameSlots),
                             [&](const char* s) { return e.ends_with(s); })) {
                out.push_back(e);
            }
        }
        return out;
    }

    std::vector<std::string> log_;
    std::vector<std::unique_ptr<TestPart>> parts_;
};

using Log = std::vector<std::string>;

}  // namespace parttest
