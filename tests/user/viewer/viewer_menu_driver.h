// The global debug menu driven as a developer drives it: a scripted pad presses buttons
// frame by frame and the menu's own frame (input, then drawing) runs; what it drew last is
// read back by screen line. The viewers hang their pages in this menu.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "system/debug/dg_menu_system.h"
#include "tests/system/debug/dg_test_doubles.h"

namespace viewertest {

class MenuDriver {
public:
    using IDGPad = debug::IDGPad;

    // Opens the global menu at its top with the scripted pad and the recording drawer.
    MenuDriver()
    {
        debug::DGMenuSystem::global().setup("MAIN DEBUG MENU", &pad_, &drawer_);
        dgSetEnabled(1);
        dgResetToTopMenu();
        dgOpen();
        frame();
    }
    // Closed, back at the top, without the pad and the drawer this driver owned.
    ~MenuDriver()
    {
        dgClose();
        dgResetToTopMenu();
        debug::DGMenuSystem::global().setup("MAIN DEBUG MENU", nullptr, nullptr);
    }
    MenuDriver(const MenuDriver&) = delete;
    MenuDriver& operator=(const MenuDriver&) = delete;

    // One menu frame with these buttons pressed (none: a frame with the pad let go).
    void frame(std::initializer_list<u32> buttons = {})
    {
        pad_.release();
        for (u32 b : buttons) pad_.press(b);
        dgFrame();
        pad_.release();
    }
    void tap(u32 button, int times = 1)
    {
        for (int i = 0; i < times; ++i) frame({button});
    }

    // The entries of the shown page, top to bottom, as drawn ("[name]" without the ":").
    std::vector<std::string> entries() const
    {
        std::vector<std::string> out;
        for (const dgtest::DrawnText& t : drawer_.texts) {
            if (t.column == 2 && t.text.rfind(":[", 0) == 0 && t.line < static_cast<s32>(menu().lineBase()))
                out.push_back(t.text.substr(1));
        }
        return out;
    }
    // Moves the cursor down to the entry `name` and enters it; false when it is not shown.
    bool enter(const std::string& name)
    {
        const std::vector<std::string> shown = entries();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] != "[" + name + "]") continue;
            while (menu().cursor() != static_cast<s32>(i)) tap(IDGPad::kButtonDown);
            tap(IDGPad::kButtonB);
            return std::string(menu().current()->name()) == name;
        }
        return false;
    }
    bool enterPath(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            if (!enter(name)) {
                ADD_FAILURE() << "no entry " << name;
                return false;
            }
        }
        return true;
    }
    // Moves the cursor down to the shown page's own line `line`.
    void toLine(s32 line)
    {
        for (int guard = 0; guard < 64 && menu().getCursorLine() != line; ++guard) tap(IDGPad::kButtonDown);
        ASSERT_EQ(menu().getCursorLine(), line);
    }
    // The shown page's own line `line` as drawn last (without the ":"), "" when none.
    std::string line(s32 line) const
    {
        const dgtest::DrawnText* t = drawer_.find(2, static_cast<s32>(menu().lineBase()) + line);
        return t && !t->text.empty() ? t->text.substr(1) : std::string();
    }

    static debug::DGMenuSystem& menu() { return debug::DGMenuSystem::global(); }

private:
    dgtest::ScriptPad pad_;
    dgtest::RecordingDrawObject drawer_;
};

}  // namespace viewertest
