// The monster book (part 14): the monsters of the game with how far the book is complete,
// and a met monster's view. The game steps 15 times a second while it runs.
#pragma once

#include "platform/base/types.h"
#include "user/part/main/wayfowlmenu/monster/mr_book_pace.h"
#include "user/part/main/wayfowlmenu/monster/mr_sub_state.h"
#include "user/part/main/wayfowlmenu/wayfowl_base_part.h"

namespace part {

class MonsterReferencePart : public WayfowlBasePart {
public:
    static constexpr s32 kPartId = 14;
    static constexpr u32 kDebugOpened = 0x44424F50;  // "DBOP"
    static constexpr u32 kDebugClosed = 0x4442434C;  // "DBCL"

    static MonsterReferencePart& instance();
    ~MonsterReferencePart() override;

    void doInitialize() override;
    void doUninitialize() override;
    u32 onMessage(u32 message, uintptr_t value, uintptr_t value2) override;
    void setupDisplay() override;

    mr::MRSubState* page() const { return m_page; }
    void clearSecondWord() { m_word2 = 0; }

private:
    mr::MRSubState* m_page = nullptr;
    u32 m_word2 = 0;
    u8 m_debugScreen = 0;
    u8 m_debugBg = 3;
    u32 m_savedPlanes = 0;
    mr::MRBookPace m_pace;
};

void mrRegister();

}  // namespace part
