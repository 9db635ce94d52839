// An include from the field into the battle, beside it.
#include "user/battle/battle_part.h"
