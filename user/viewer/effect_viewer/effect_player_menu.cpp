/*
 * Handles the player page: the chosen package name goes to startLoad, which clears the server and
 * requests the load, and stepLoad, called once a frame, drives it to its end. m_loading is the
 * state they share: it is non-null while a load runs, and it keeps a second one from being started
 * by input.
 */
#include "user/viewer/effect_viewer/effect_player_menu.h"

#include <cstdio>
#include <string>

#include "efcfords/eld_object.h"
#include "platform/base/panic.h"
#include "system/debug/dg_edit_value.h"
#include "system/debug/dg_menu_system.h"
#include "system/ds/device/file/ds_file_divide_loader.h"

namespace kgs::vs {
namespace {

constexpr const char* kSrc = "user\\viewer\\kgs_vs_menu_effect_player";
constexpr const char* kEffectFolder = "VIEWER/EFFECT";

}  // namespace

// The index goes back to 0 because an old index could lie past the end of the new list.
void EffectPlayerMenu::loadList(const char* path)
{
    m_category = m_member = 0;
    m_choice.setIndex(0);
    m_choice.load(path);
}

void EffectPlayerMenu::play()
{
    // Creation can yield null, for instance for an id the server cannot play; the request is then
    // dropped quietly.
    eld::IObject* object = m_server->createObject(m_category, static_cast<s32>(m_member));
    if (!object) return;
    const FixedVec3 origin{0, 0, 0};
    object->setPosition(&origin);
}

void EffectPlayerMenu::startLoad(const char* name)
{
    const std::string path = std::string(kEffectFolder) + "/" + name;
    // Objects are destroyed before the packages they were created from are unregistered.
    m_server->destroyAllObjects();
    m_server->unregisterAll();
    // A null handle would look like "no load running" to stepLoad, so a refused request halts at
    // once.
    m_loading = m_server->requestEfpLoad(path.c_str(), false);
    if (!m_loading) OS_PanicHalt(kSrc, 124, " Failed Request DivideLoad.\n");
    m_passes = 0;
}

void EffectPlayerMenu::stepLoad()
{
    if (!m_loading) return;
    if (m_server->isEfpLoading(m_loading)) {
        m_server->processCommands();
        ds::g_FileDivideLoader.update();
        ++m_passes;
        // Checking again after the pass lets a load that finishes in this pass report in the same
        // frame; one that needs a single pass prints 1.
        if (m_server->isEfpLoading(m_loading)) return;
    }
    std::printf("Load Time [ %d ].\n", static_cast<int>(m_passes));
    m_loading = nullptr;
}

void EffectPlayerMenu::input(s32 line, debug::IDGPad* pad)
{
    switch (line) {
    case 0:
        m_choice.edit(pad);
        if (PageDecide(pad) && !isLoading()) {
            // The index may stand one past the last name, where selected() is null and decide does
            // nothing.
            if (const char* name = m_choice.selected()) startLoad(name);
        }
        break;
    case 1:
        if (PageDecide(pad)) m_server->destroyAllObjects();
        break;
    case 2:
        dgEditValue(pad, &m_category, PageFastStep(pad), 0u, kMaxCategory, true);
        if (PageDecide(pad)) play();
        break;
    case 3:
        dgEditValue(pad, &m_member, PageFastStep(pad), 0u, kMaxMember, true);
        if (PageDecide(pad)) play();
        break;
    default: break;
    }
}

void EffectPlayerMenu::draw(debug::DGMenuSystem&)
{
    const char* name = m_choice.selected();
    debug::DGMenuSystem::printLine(0, 0, "EFP NAME [ %s ]", name ? name : "NONE");
    debug::DGMenuSystem::printLine(1, 0, "ALL DELETE");
    debug::DGMenuSystem::printLine(2, 0, "CATEGORY   [ %u ]", m_category);
    debug::DGMenuSystem::printLine(3, 0, "MEMBER     [ %u ]", m_member);
}

}  // namespace kgs::vs
