// STAND-IN for the engine's game-system services that are not built yet: the message text
// system's set-up, fades and colour planes, and the debug exception screen. The real code
// lives under system/dgs and replaces this library (orv_standin_dgs). Each call is logged.
#pragma once

// Message text system set-up (start-up).
void DGSMessageInitialize();
// Per-frame updates of the screen colour planes and the fades.
void DGSColorPlaneUpdateAll();
void DGSFadeUpdate();
// Brightness fade out of the chosen screens over 15 frames, to white or black.
void DGSFadeOut(bool main, bool sub, bool white);
// The debug exception screen's set-up (start-up).
void DSDebugExceptionSetup();
