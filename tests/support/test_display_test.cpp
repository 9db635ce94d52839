// The drawing tests skip, and so pass unrun, when no display with GL is there. The test command
// always runs them under Xvfb with Mesa's software renderer, whose pictures their exact pixel
// checks expect: this case fails when that set-up is missing, so the skips cannot hide it.
#include <string>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "tests/support/gl_test_context.h"

namespace {

TEST(TestDisplay, TheDrawingTestsHaveMesasSoftwareRenderer)
{
    ASSERT_TRUE(GlTestContext::Shared().ok())
        << "no display with a GL context: run the tests under xvfb-run, as scripts/test.sh does";
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(std::string(renderer).find("llvmpipe"), std::string::npos)
        << "renderer \"" << renderer << "\": the pictures the tests compare are Mesa's llvmpipe's";
}

}  // namespace
