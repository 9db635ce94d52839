// The event theatre (part 15): replays cut-scenes already seen, and comes back to the same
// place in its list when the replay ends.
#pragma once

#include "platform/base/types.h"
#include "user/part/main/wayfowlmenu/theater/et_page_logic.h"
#include "user/part/main/wayfowlmenu/theater/et_sub_state.h"
#include "user/part/main/wayfowlmenu/wayfowl_base_part.h"

namespace part {

class EventTheaterPart : public WayfowlBasePart {
public:
    static constexpr s32 kPartId = 15;
    static EventTheaterPart& instance();
    ~EventTheaterPart() override;

    void doInitialize() override;
    void doUninitialize() override;

    et::ETSubState* page() const { return m_page; }
    const et::ETResume& savedPosition() const { return m_resume; }

private:
    et::ETSubState* m_page = nullptr;
    et::ETResume m_resume;
    u32 m_freeAtStart = 0;
};

void etRegister();

}  // namespace part
