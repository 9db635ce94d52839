// The two hosts of the cut-scene staging commands: the cut-scene manager (128 cast slots,
// the cut-scene's camera) and the battle's event cast (16 slots, the battle's camera). The
// twin commands of the two sets are one handler each, told which host they serve.
#pragma once

#include "platform/base/types.h"

namespace evt {

class EventCamera;

class CutsceneHost {
public:
    virtual ~CutsceneHost() = default;
    // False when the host is not running (the command then only reads its operands).
    virtual bool present() = 0;
    // Slot lookups; a slot outside the host's range is a fatal check.
    virtual s32 slot(s32 s) = 0;
    virtual void setSlot(s32 s, s32 character) = 0;
    virtual void freeSlot(s32 s) = 0;
    // A confirmed skip is running the script through.
    virtual bool skipRun() = 0;
    // Null when the host has no camera.
    virtual EventCamera* camera() = 0;
    virtual const char* cameraArchive() const = 0;
    virtual bool isBattle() const = 0;
};

CutsceneHost& cutsceneHost();
CutsceneHost& battleEventHost();

}  // namespace evt
