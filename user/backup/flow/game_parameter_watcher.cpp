#include "user/backup/flow/game_parameter_watcher.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "system/ds/device/card/ds_card.h"
#include "user/backup/flow/card_utility.h"
#include "user/backup/flow/common_rom_save_data.h"
#include "user/state/param/game_parameter.h"
#include "user/state/param/gp_compresser.h"

namespace {

constexpr const char* kSrc = "user/backup/game_parameter_watcher";
constexpr u8 kSuspendSlot = 3;
constexpr u8 kMinLevel = 1;
constexpr u8 kMaxLevel = 99;

ds::CCard& card() { return ds::CCard::instance(); }

// The watcher's messages go to the debug print channel, which prints nothing here.
void debugPrint(const char*) {}

// The manager's error, 0 when it has none to report.
s32 managerError() { return card().IsError() ? card().GetResult() : 0; }

template <std::size_t N>
void terminate(char (&text)[N]) { text[N - 1] = '\0'; }
template <std::size_t N>
void terminate(char16_t (&text)[N]) { text[N - 1] = u'\0'; }

// A loaded block whose header, navigation map or levels cannot be right is damaged: it
// would read or expand past its buffers or stop the game at the next refresh.
bool isSound(const u8* block)
{
    if (!gpCheckSaveHeader(block)) return false;
    GameParameterImage image;
    std::memcpy(static_cast<void*>(&image), block, sizeof image);
    static u8 map[gp::kNaviMapBytes];  // a scratch expansion: main thread only
    if (!GPCompresser::uncompress(image.naviData, sizeof image.naviData, map, sizeof map, 0, image.naviType))
        return false;
    for (const pl::CharacterRecord& record : image.records)
        if (record.level < kMinLevel || record.level > kMaxLevel) return false;
    return true;
}

GameParameterWatcher::MapCheck g_mapCheck = nullptr;

// The loaded block's map is one the data holds; one that is not would stop the field only
// when it runs, in places that have nothing to do with the save.
bool holdsSavedMap(const u8* block, u8 slot)
{
    if (!g_mapCheck) return true;
    GameParameterImage image;
    std::memcpy(static_cast<void*>(&image), block, sizeof image);
    terminate(image.mapName);
    if (g_mapCheck(image.mapName)) return true;
    for (char& c : image.mapName)  // the line shows the name, not what its bytes would do
        if (c != '\0' && (c < ' ' || c > '~')) c = '?';
    std::fprintf(stderr, "SAVE.BIN slot %u: the saved map \"%s\" is not in the data; the save is not loaded\n",
                 static_cast<unsigned>(slot), image.mapName);
    return false;
}

}  // namespace

void GameParameterWatcher::setMapCheck(MapCheck check) { g_mapCheck = check; }

GameParameterWatcher& GameParameterWatcher::instance()
{
    static GameParameterWatcher watcher;
    return watcher;
}

void GameParameterWatcher::reset()
{
    m_state = STATE_IDLE;
    m_lastError = 0;
    m_watching = 0;
    m_frameCount = 0;
    m_failed = false;
}

void GameParameterWatcher::startSave(u8 slot)
{
    if (slot >= kSlotCount || m_state != STATE_IDLE) return;
    m_frameCount = 0;
    m_watching = 1;
    m_failed = false;
    m_lastError = 0;
    gpGetGameParameter()->prepareSave();
    gpSetCurrentSlot(slot == kSuspendSlot ? kSuspendSlotByte : slot);
    m_state = STATE_WRITE_PARAMETER;
}

void GameParameterWatcher::startLoad(u8 slot)
{
    if (slot >= kSlotCount || m_state != STATE_IDLE) return;
    m_frameCount = 0;
    m_watching = 1;
    m_failed = false;
    m_lastError = 0;
    m_loadSlot = slot;
    const bool started = card().Load(m_loadBuffer, static_cast<s32>(gp::kBlockSize), slot, -1);
    if (slot < kSuspendSlot) gpSetCurrentSlot(slot);
    if (!started) {
        debugPrint("\nGAMEPARAM : ロードに失敗した\n");
        fail();
        m_state = STATE_IDLE;
        return;
    }
    m_state = STATE_LOADING;
}

bool GameParameterWatcher::tick()
{
    if (m_watching) ++m_frameCount;
    return card().CheckDone();
}

bool GameParameterWatcher::update()
{
    if (card().IsBusy()) return true;
    // A failure of this save or load stays reported whatever the manager says later.
    if (!m_failed) m_lastError = managerError();
    switch (m_state) {
    case STATE_WRITE_PARAMETER:
        return writeGameParameter();
    case STATE_WRITE_COMMON:
        m_state = STATE_SAVE_DONE;
        return CommonRomSaveData::saveAsync();
    case STATE_LOADING:
        m_state = STATE_LOAD_DONE;
        finishLoad();
        return true;
    default:
        m_state = STATE_IDLE;
        m_watching = 0;
        m_frameCount = 0;
        return false;
    }
}

bool GameParameterWatcher::writeGameParameter()
{
    if (!GPCompresser::isDone()) return true;
    const u32 size = GPCompresser::compressedSize();
    if (size < 1 || size > gp::kNaviMaxCompressed) OS_PanicHalt(kSrc, __LINE__, "NAVIMAP OVER : %d", size);

    GameParameter* parameters = gpGetGameParameter();
    GameParameterImage& image = parameters->image();
    std::memset(image.naviData, 0, sizeof image.naviData);
    std::memcpy(image.naviData, GPCompresser::work(), sizeof image.naviData);
    GPCompresser::freeWork();

    u8* block = parameters->bytes();
    ds::SaveHeader header = ds::SaveHeader::FromBytes(block);
    const u32 payload = header.GetPayloadSize() <= gp::kPayloadSize ? header.GetPayloadSize() : gp::kPayloadSize;
    header.SetCheckSum(ds::CCard::CalcCheckSum(block + gp::kHeaderSize, block + gp::kHeaderSize + payload));
    header.ToBytes(block);

    const u8 current = gpGetCurrentSlot();
    const s32 slot = current == kSuspendSlotByte ? kSuspendSlot : current;
    if (!card().Save(block, static_cast<s32>(gp::kBlockSize), slot, -1)) {
        debugPrint("\nGAMEPARAM : セーブに失敗した\n");
        fail();
        m_state = STATE_IDLE;
        return false;
    }
    m_state = STATE_WRITE_COMMON;
    return true;
}

void GameParameterWatcher::finishLoad()
{
    if (m_lastError != 0) return;
    if (!isSound(m_loadBuffer) || !holdsSavedMap(m_loadBuffer, m_loadSlot)) {
        debugPrint("\nGAMEPARAM : ロードに失敗した\n");
        fail();
        return;
    }
    GameParameterImage& image = gpGetGameParameter()->image();
    std::memcpy(static_cast<void*>(&image), m_loadBuffer, sizeof image);
    image.itemBag.makeWhole();  // a saved bag may hold an item twice or an empty entry
    terminate(image.mapName);
    terminate(image.jumpNodeName);
    terminate(image.hiddenItemName[0]);
    terminate(image.hiddenItemName[1]);
    terminate(image.specialName);
    terminate(image.creature.comment);
}

void GameParameterWatcher::fail()
{
    m_failed = true;
    // A refused access without a device error still is a failure.
    const s32 error = managerError();
    m_lastError = error != 0 ? error : kErrorFailed;
}
