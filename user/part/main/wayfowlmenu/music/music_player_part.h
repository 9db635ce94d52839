// The music player (part 22): plays the music heard so far. Sleep is kept off while it runs.
#pragma once

#include "platform/base/types.h"
#include "user/part/main/wayfowlmenu/music/mp_sub_state.h"
#include "user/part/main/wayfowlmenu/wayfowl_base_part.h"

namespace part {

class MusicPlayerPart : public WayfowlBasePart {
public:
    static constexpr s32 kPartId = 22;
    static MusicPlayerPart& instance();
    ~MusicPlayerPart() override;

    void doInitialize() override;
    void doUninitialize() override;

    music::MPSubState* page() const { return m_page; }

private:
    music::MPSubState* m_page = nullptr;
    u32 m_freeAtStart = 0;
};

void mpRegister();

}  // namespace part
