/*
 * Implements the character viewer's debug menu pages, where input() edits the value on the chosen
 * line and draw() prints the current state. The definition file and character motion pages hold
 * just a choice and call notify(), leaving the listener to read it back. The camera motion page
 * does its own work: it loads a file, plays it through a camera handle and gives the camera back
 * on demand. Its stepCamera() has to be called each frame for a motion to advance.
 */
#include "user/viewer/chara_viewer/chara_pages.h"

#include <cstdio>
#include <string>

#include "platform/base/panic.h"
#include "system/debug/dg_edit_value.h"
#include "system/debug/dg_menu_system.h"
#include "system/debug/dg_pad.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/heap/ds_heap.h"
#include "user/viewer/def/text_file.h"

namespace kgs::vs {
namespace {

constexpr const char* kCameraSrc = "user\\viewer\\kgs_vs_menu_camera_motion";
constexpr const char* kCameraFolder = "VIEWER/CAMERA_MOTION";

}  // namespace

void CharaDeffileMenu::input(s32 line, debug::IDGPad* pad)
{
    if (line != 0) return;
    m_choice.edit(pad);
    // Editing comes first, so a decision applies to the name just moved to. An empty list has no
    // selected name and sends nothing.
    if (PageDecide(pad) && m_choice.selected()) notify();
}

void CharaDeffileMenu::draw(debug::DGMenuSystem&)
{
    const char* name = m_choice.selected();
    debug::DGMenuSystem::printLine(0, 0, "File [ %s ]", name ? name : "None");
}

void CharaMotionMenu::input(s32 line, debug::IDGPad* pad)
{
    if (line == 0) {
        // The count is unsigned, so without the guard an empty list would have 4294967295 as its
        // upper limit.
        if (m_count > 0) dgEditValue(pad, &m_index, 1u, 0u, m_count - 1, true);
        if (PageDecide(pad)) {
            // Set before notify(), because the listener uses changeKind() to tell a chosen motion
            // from a loop change. The decision is reported at a count of 0 too, so index() means
            // something only together with count().
            m_change = kMotionChosen;
            notify();
        }
    } else if (line == 1) {
        if (PageToggle(pad, &m_loop)) {
            m_change = kLoopChanged;
            notify();
        }
    }
}

void CharaMotionMenu::draw(debug::DGMenuSystem&)
{
    // The index counts from 0 and is shown from 1: index 0 of 12 reads 1 / 12.
    debug::DGMenuSystem::printLine(0, 0, "Motion [ %2u / %2u ]", m_index + 1, m_count);
    debug::DGMenuSystem::printLine(1, 0, "Loop   [ %s ]", m_loop ? "on " : "off");
}

void CameraMotionMenu::loadList(const char* path, ds::sys3d::CCamera* camera)
{
    m_choice.load(path);
    m_choice.setIndex(0);
    m_camera = camera;
}

bool CameraMotionMenu::loadMotion(const char* name)
{
    // The old motion goes first, so a failed load leaves nothing loaded instead of the previous
    // file.
    unload();
    const std::string path = std::string(kCameraFolder) + "/" + name;
    const u32 size = ds::g_File.getFileSize(path.c_str());
    // A size of 0 is treated as a missing file, before any memory is taken.
    if (size == 0) {
        PrintFileNotFound(path.c_str());
        return false;
    }
    m_data = ds::CHeap::alloc_app(size);
    if (!ds::g_File.loadFile(m_data, path.c_str())) {
        ds::CHeap::free_app(m_data);
        // Cleared so that a later unload() does not free the buffer a second time.
        m_data = nullptr;
        return false;
    }
    m_set = ds::sys3d::CameraMotionSet::validate(m_data, size, path.c_str());
    m_handle.setCamera(m_camera);
    m_handle.setMotionSet(0, m_set);
    // The new set may hold fewer motions than the old one, so the number goes back to 0.
    m_motionNumber = 0;
    return true;
}

void CameraMotionMenu::unload()
{
    // The handle drops the set before the buffer it was made from is freed. With nothing loaded
    // the rest just clears fields, so the destructor can call this at any time.
    m_handle.clearMotionSets();
    if (m_data) ds::CHeap::free_app(m_data);
    m_data = nullptr;
    m_set = {};
    m_loadedName = nullptr;
}

void CameraMotionMenu::input(s32 line, debug::IDGPad* pad)
{
    switch (line) {
    case 0:
        m_choice.edit(pad);
        if (PageDecide(pad)) {
            // The name is recorded after a successful load, since loadMotion() leaves it null;
            // isLoaded() depends on it.
            if (const char* name = m_choice.selected(); name && loadMotion(name)) m_loadedName = name;
        }
        break;
    case 1:
        if (isLoaded() && m_set.getMotionCount() > 0) {
            dgEditValue(pad, &m_motionNumber, 1u, 0u, m_set.getMotionCount() - 1, true);
            if (PageDecide(pad)) {
                m_handle.play(0, static_cast<s32>(m_motionNumber), m_loop != 0, 0);
                m_handle.resume();
            }
        }
        break;
    case 2: dgEditValue(pad, &m_loop, 1u, 0u, 1u, true); break;
    case 3:
        if (PageDecide(pad)) {
            if (m_handle.isPaused()) {
                m_handle.resume();
            } else {
                m_handle.pause();
            }
        }
        break;
    case 4:
        if (PageDecide(pad)) {
            unload();
            if (m_camera) {
                // Only a polar camera has this control flag; for other cameras the cast gives null
                // and just the lock is cleared.
                if (auto* polar = dynamic_cast<ds::sys3d::PolarCamera*>(m_camera)) polar->controlEnabled = 1;
                m_camera->locked = 0;
                m_camera->apply();
            }
        }
        break;
    default: break;
    }
}

void CameraMotionMenu::draw(debug::DGMenuSystem&)
{
    const char* selected = m_choice.selected();
    debug::DGMenuSystem::printLine(0, 0, "File     [ %s ]", selected ? selected : "---");
    debug::DGMenuSystem::printLine(1, 0, "MotionNo [ %u ]", m_motionNumber);
    debug::DGMenuSystem::printLine(2, 0, "Loop     [ %s ]", m_loop ? "On" : "Off");
    debug::DGMenuSystem::printLine(3, 0, "Pause / Play");
    debug::DGMenuSystem::printLine(4, 0, "Destroy  [ %s ]", m_loadedName ? m_loadedName : "---");
}

void CameraMotionMenu::stepCamera(bool menuOpen)
{
    if (!m_camera) ORV_PANIC(kCameraSrc, "Not Set Apply Camera.\n");
    if (!isLoaded()) {
        // With no motion loaded the lock follows the menu: set while it is open, cleared when it
        // closes.
        m_camera->locked = menuOpen ? 1 : 0;
        m_camera->apply();
        return;
    }
    // A loaded motion advances only while the menu is closed, so opening the menu freezes it at
    // its current frame. The camera is applied either way.
    if (!menuOpen) {
        m_camera->locked = 1;
        m_handle.advance(1);
    }
    m_camera->apply();
}

void LightColorMenu::setup(u32 red, u32 green, u32 blue, const char* name)
{
    setColor(red, green, blue);
    // Keeps at most 15 characters plus the terminator, and a null name becomes an empty one.
    std::snprintf(m_name, sizeof m_name, "%s", name ? name : "");
}

}  // namespace kgs::vs
