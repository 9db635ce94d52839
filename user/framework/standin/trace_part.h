// STAND-IN support for the game parts that are not built yet: a part that logs its
// lifecycle and messages (standinTrace) and otherwise does nothing. Each stand-in part class
// is one static instance, as the real parts are.
#pragma once

#include "user/framework/part/game_part.h"

namespace standin {

class TracePart : public sys::MorvoGamePart {
public:
    explicit TracePart(const char* name) : m_name(name) {}

    void doInitialize() override;
    void doUninitialize() override;
    void doSuspend() override;
    void doResume() override;
    void draw() override {}
    void update() override;
    u32 receiveMessage(u32 message, uintptr_t p1, uintptr_t p2) override;

    const char* name() const { return m_name; }
    u32 frames() const { return m_frames; }

private:
    const char* m_name;
    u32 m_frames = 0;
};

}  // namespace standin

// Declares stand-in part class ns::Name with its static instance.
#define ORV_STANDIN_PART(ns, Name)                                       \
    namespace ns {                                                       \
    class Name : public ::standin::TracePart {                           \
    public:                                                              \
        Name() : TracePart(#ns "::" #Name) {}                            \
        static Name& instance()                                          \
        {                                                                \
            static Name part;                                            \
            return part;                                                 \
        }                                                                \
    };                                                                   \
    }
