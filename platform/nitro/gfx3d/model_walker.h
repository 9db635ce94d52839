// The structure-bytecode walker shared by drawing, the matrix-only pass, the height probe and
// the validation that refuses a damaged model before anything draws it.
#pragma once

#include <vector>

#include "platform/nitro/gfx3d/model_draw.h"

enum class WalkMode {
    Validate,  // read everything, draw nothing, report the first fault
    Calc,      // matrices and callbacks only (frame skipped)
    Draw,
    Probe,     // height probe
};

// Returns false only in Validate mode (every other mode stops through a fatal check that names
// the file when the model breaks its bounds).
bool WalkModel(RenderObj* obj, const G3dModel& model, WalkMode mode, s32* probeHeight = nullptr);
// True when the model can be drawn without reading outside its bytes or overrunning the
// buffers its header sizes.
bool Emu3dValidateModel(const G3dModel& model);
