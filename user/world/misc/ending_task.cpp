#include "user/world/misc/ending_task.h"

#include <new>

#include "user/world/misc/ending_game_screens.h"

namespace world {

WTEndingPlayer::WTEndingPlayer() : WorldTask(nullptr)
{
    m_run = new (std::nothrow) EndingRun();
    if (m_run != nullptr) m_run->initialize(true);
}

void WTEndingPlayer::wtUpdateTask()
{
    if (m_run == nullptr || m_run->update()) wtSetFinished(this);
}

void WTEndingPlayer::wtFinalizeTask()
{
    if (m_run == nullptr) return;
    m_run->end();
    delete m_run;
    m_run = nullptr;
}

WTEndingPlayer* bootEndingPlayer()
{
    // A full pool makes nothing here (the pool itself would stop the program).
    if (!wtPool().isSetUp() || wtPool().freeCount() == 0) return nullptr;
    return new WTEndingPlayer();
}

}  // namespace world
