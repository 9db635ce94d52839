// Moved to tests/support; kept so that older includes still build.
#pragma once

#include "tests/support/gl_test_context.h"
