// The character viewer's own pages: the definition file list, the character's motions, the
// camera motions and the light and material colours.
#pragma once

#include "platform/base/types.h"
#include "system/debug/dg_sub_menu.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera_handle.h"
#include "user/viewer/framework/list_choice.h"
#include "user/viewer/framework/viewer_director.h"
#include "user/viewer/framework/viewer_pages.h"

namespace kgs::vs {

// Page with one line for picking a definition file. It loads nothing itself: deciding calls
// notify(), and the listener takes the file from selectedName().
class CharaDeffileMenu : public debug::IDGSubMenu, public ViewerWidget {
public:
    const char* name() const override { return "Load"; }
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 lineCount() const override { return 1; }

    void loadList(const char* path) { m_choice.load(path); }
    // Null when there is nothing to select; input() and draw() both test for that.
    const char* selectedName() const { return m_choice.selected(); }

private:
    ListChoice m_choice;
};

// Page for picking a motion by number and switching looping. It knows only how many motions there
// are, so the owner must call setMotionCount() whenever the character's set changes.
class CharaMotionMenu : public debug::IDGSubMenu, public ViewerWidget {
public:
    enum ChangeKind : u32 { kMotionChosen = 0, kLoopChanged = 1 };

    const char* name() const override { return "Chara Motion"; }
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 lineCount() const override { return 2; }

    // Empties the list but leaves the loop setting as it was.
    void reset() { m_count = m_index = 0; }
    void setMotionCount(u32 count)
    {
        m_count = count;
        // Back to the first motion, since the old index could lie past the new count.
        m_index = 0;
    }
    u32 index() const { return m_index; }
    u32 count() const { return m_count; }
    bool loop() const { return m_loop != 0; }
    // Describes the latest notification and keeps its value until the next one.
    ChangeKind changeKind() const { return m_change; }

private:
    u32 m_count = 0;
    u32 m_index = 0;
    u8 m_loop = 0;
    ChangeKind m_change = kMotionChosen;
};

// Page that loads, plays and destroys camera motions. It owns the file buffer, which the
// destructor frees through unload(), but merely borrows the camera, which must outlive its use
// here.
class CameraMotionMenu : public debug::IDGSubMenu, public ViewerWidget {
public:
    CameraMotionMenu() = default;
    ~CameraMotionMenu() override { unload(); }

    const char* name() const override { return "CameraMotion"; }
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 lineCount() const override { return 5; }

    void loadList(const char* path, ds::sys3d::CCamera* camera);
    // The viewer's per-frame camera step in camera mode.
    void stepCamera(bool menuOpen);
    bool loadMotion(const char* name);
    void unload();
    // Goes by the name, not the buffer: the name is set by input() once loadMotion() has
    // succeeded.
    bool isLoaded() const { return m_loadedName != nullptr; }
    const char* loadedName() const { return m_loadedName; }
    const ds::sys3d::CCameraHandle& handle() const { return m_handle; }

private:
    const char* m_loadedName = nullptr;
    ListChoice m_choice;
    u32 m_motionNumber = 0;
    u32 m_loop = 0;
    void* m_data = nullptr;
    // Null until loadList() supplies it; stepCamera() panics without it.
    ds::sys3d::CCamera* m_camera = nullptr;
    ds::sys3d::CameraMotionSet m_set;
    ds::sys3d::CCameraHandle m_handle;
};

// Colour page whose title is chosen at run time, so one class can serve several colours.
class LightColorMenu : public ColorPage {
public:
    static constexpr u32 kNameSize = 16;

    const char* name() const override { return m_name; }
    void setup(u32 red, u32 green, u32 blue, const char* name);

private:
    // A copy, so name() stays valid after the string given to setup() is gone.
    char m_name[kNameSize] = {};
};

}  // namespace kgs::vs
