// Includes from the field into layers below it.
#include "user/script/event_manager.h"
#include "user/state/flags/flag_manager.h"
#include "system/ds/heap/ds_heap.h"
