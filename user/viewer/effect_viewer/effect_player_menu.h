// The effect viewer's player page: a package list from "VIEWER/EFFECT", "ALL DELETE", and the
// effect id (category 0-1023) and variant (member 0-255) to play at the origin. A package
// load is requested on decide and then advanced one pass a frame by the viewer, so a load
// that never ends cannot hang a frame.
#pragma once

#include "efcfords/eld_server.h"
#include "platform/base/types.h"
#include "system/debug/dg_sub_menu.h"
#include "user/viewer/framework/list_choice.h"
#include "user/viewer/framework/viewer_pages.h"
#include "user/viewer/framework/viewer_director.h"

namespace kgs::vs {

class EffectPlayerMenu : public debug::IDGSubMenu, public ViewerWidget {
public:
    static constexpr u32 kMaxCategory = 1023;
    static constexpr u32 kMaxMember = 255;

    explicit EffectPlayerMenu(eld::Server* server) : m_server(server) {}

    const char* name() const override { return "Effect Player"; }
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 lineCount() const override { return 4; }

    void loadList(const char* path);
    // Plays effect (category, member) at the origin, when the table holds it.
    void play();
    // Destroys every effect object and package and requests the named package's load.
    void startLoad(const char* name);
    // One pass of a running load (a server command pass and a step of the divided file
    // loader); prints the number of passes when the package has arrived.
    void stepLoad();
    bool isLoading() const { return m_loading != nullptr; }
    u32 loadPasses() const { return m_passes; }

    u32 category() const { return m_category; }
    u32 member() const { return m_member; }
    const char* selectedName() const { return m_choice.selected(); }

private:
    eld::Server* m_server;
    u32 m_category = 0;
    u32 m_member = 0;
    ListChoice m_choice;
    void* m_loading = nullptr;
    u32 m_passes = 0;
};

}  // namespace kgs::vs
