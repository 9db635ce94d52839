// An operation called through a holder: the held object's own override runs, an empty holder
// calls nothing.
#include <gtest/gtest.h>

#include "user/menu/held_object.h"

namespace {

struct Base {
    virtual ~Base() = default;
    virtual void setup() { calls += 100; }
    virtual void step() { calls += 10; }
    int calls = 0;
};
struct Held : Base {
    void step() override { calls += 1; }
};

TEST(HeldObject, CallsTheHeldObjectsOverrideAndNothingWhenEmpty)
{
    Held object;
    Held* holder = &object;
    menu::callHeldObject(&holder, &Base::step);
    menu::callHeldObject(&holder, &Base::step);
    EXPECT_EQ(object.calls, 2) << "the derived step, twice, and no other operation";

    Held* empty = nullptr;
    menu::callHeldObject(&empty, &Base::step);  // would crash on a call through null
    EXPECT_EQ(empty, nullptr);
}

}  // namespace
