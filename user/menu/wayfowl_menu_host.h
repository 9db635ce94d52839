// The wayfowl menu host: runs a wayfowl menu page. It owns the page's sprites, two scenes, a
// camera and the wallpaper; it starts the page through a bridge that fades the screens in,
// rests five frames and plays the opening performance the layout describes (frame pictures
// sliding in, behaviours resumed, waits), and then runs the page every frame.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys2d/ds_sys2d_cell.h"
#include "system/ds/sys2d/ds_sys2d_ncd.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "user/menu/moving_wall.h"
#include "user/menu/xbn/xbn.h"

namespace menu {

class WayfowlMenuHost;

class WayfowlMenuSubState {
public:
    virtual ~WayfowlMenuSubState() = default;
    virtual void enter() = 0;
    virtual void leave() {}
    virtual void update() = 0;         // per frame while current
    virtual void attach() {}           // once, when the host takes the page
    virtual void releaseResources() {}
    virtual void tick() {}             // per frame on the page, current or not

    WayfowlMenuHost* host = nullptr;
};

inline constexpr u32 kBridgeBufferSize = 2048;
inline constexpr u32 kBridgeRestFrames = 4;  // the rest ends when the counter passes this
inline constexpr s16 kWaitDefaultFrames = 4;
inline constexpr u32 kPerformanceCharacter = 26;
inline constexpr int kFrameLayerSlot = 5;  // sub BG1
inline constexpr u32 kFrameParkOwner = 4;

class WMSBridge : public WayfowlMenuSubState {
public:
    enum State : s32 { kFadeStart = 0, kFading = 1, kRest = 2, kParse = 3, kPerform = 4 };
    enum Kind : s32 { kMoving = 0, kActivate = 1, kWait = 2 };

    void enter() override;
    void leave() override;
    void update() override;

    // The command at the cursor: true when one started. Commands are read only inside the
    // `performance` record; an unknown name, a value of the wrong type or a step count below
    // 1 ends the performance.
    bool parseCommand();
    // One frame of the running command; false when the performance has ended.
    bool step();
    // Sub window 0 and sub BG1 follow a frame picture at (x, y).
    static void setSubWindowRect(s32 x, s32 y);

    XbnRecord cursor;
    u32 performanceEnd = 0;  // index after the performance record's subtree
    s32 state = kFadeStart;
    s32 kind = kMoving;
    u8 fadeCounter = 0;
    s16 movingX = 0, movingY = 0, stepX = 0, stepY = 0, remaining = 0;
    u8* frameBuffer = nullptr;
    u32 frameBytes = 0;  // bytes of the frame picture read into the buffer
    // The frame picture: its screen (over the buffer), the performance frames' character
    // data, and the BG layer record it is shown in (sub BG1), or -1.
    sys2d::Nscr frameScreen;
    sys2d::Ncgr frameCharacter;
    int frameSlot = -1;
    int parkedSlot = -1;  // the free BG layer a finished picture was left in

private:
    void finish();
    // The record after r inside the performance, or none.
    XbnRecord nextInPerformance(XbnRecord r) const;
    bool parseMoving(XbnRecord command);
    void showFramePicture();
    void releaseFramePicture();
};

class WayfowlMenuHost {
public:
    WayfowlMenuHost();
    ~WayfowlMenuHost() = default;
    WayfowlMenuHost(const WayfowlMenuHost&) = delete;
    WayfowlMenuHost& operator=(const WayfowlMenuHost&) = delete;

    void start(WayfowlMenuSubState* page);
    void frameStep();
    void end();
    void setCameraView(u8 view);
    void setWallpaperVisible(bool visible);

    WayfowlMenuSubState* current = nullptr;
    WayfowlMenuSubState* previous = nullptr;
    WayfowlMenuSubState* page = nullptr;
    WMSBridge bridge;
    MovingWallPaper* wallpaper = nullptr;
    u8 left = 0;
    sys2d::Sprite3d spriteA;  // cursor, display 0
    sys2d::Cell spriteB;      // cursor, display 1
    sys2d::Sprite3d spriteC;  // ./MENU.dat 2/0/1
    sys2d::Sprite3d spriteD;
    sys2d::Cell spriteE;
    sys2d::Sprite3d spriteF;  // page arrows
    ds::sys3d::Scene sceneA, sceneB;
    ds::sys3d::CCamera camera;
    u8 layoutVisibleAfterBridge = 1;
    void* scratch = nullptr;
};

}  // namespace menu
