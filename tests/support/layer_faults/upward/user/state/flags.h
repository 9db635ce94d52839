// An include from the state layer into the field, above it.
#include "user/world/field.h"
