/*
 * Keeps one request byte, zero at start, stored and returned unchanged.
 */
#include "platform/frame/auto_save_request.h"

namespace {
u8 g_request = 0;
}  // namespace

u8 OS_GetAutoSaveRequest() { return g_request; }
void OS_SetAutoSaveRequest(u8 request) { g_request = request; }
