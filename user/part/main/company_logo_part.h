// The company logo part (1): runs the logo sequence after the save-area check and finishes
// once the sequence has handed over to the movie part.
#pragma once

#include "platform/base/types.h"
#include "user/framework/part/game_part.h"

namespace title {
class LogoSequence;
}

namespace part {

class CompanyLogoPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 1;
    static constexpr u32 kOverlaySlot = 8;

    static CompanyLogoPart& instance();
    ~CompanyLogoPart() override;

    void doInitialize() override;
    void doUninitialize() override;
    void draw() override;
    void update() override;

    const title::LogoSequence* sequence() const { return m_sequence; }
    void clearWord() { m_word = 0; }

private:
    u32 m_word = 0;
    title::LogoSequence* m_sequence = nullptr;
    u32 m_appFreeAtStart = 0;
    u32 m_sysFreeAtStart = 0;
};

}  // namespace part
