#include "platform/frame/auto_save_request.h"

namespace {
u8 g_autoSaveRequest = 0;
}

u8 OS_GetAutoSaveRequest() { return g_autoSaveRequest; }
void OS_SetAutoSaveRequest(u8 request) { g_autoSaveRequest = request; }
