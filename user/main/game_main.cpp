/*
 * Starts the program through a fixed table of steps and then drives it one frame at a time. The
 * first sysMainFrame() call runs gmInitialize() and starts the first part; later calls only update
 * the part system. gmInitialize() installs the hooks and walks the table in order, and several
 * steps depend on earlier ones, so their order matters. An optional observer hears the name of
 * each step.
 */
#include "user/main/game_main.h"

#include "platform/base/panic.h"
#include "platform/port/alloc.h"
#include "system/dgs/console/dgs_exception.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/device/card/ds_card.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/device/pad/ds_overlay_table.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/device/system/ds_display.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sound/ds_sound.h"
#include "system/ds/utility/ds_random.h"
#include "user/rules/achievement/manager/achievement_manager.h"
#include "user/backup/flow/card_utility.h"
#include "user/backup/flow/common_rom_save_data.h"
#include "user/backup/flow/common_rom_save_data_debug_menu.h"
#include "user/state/param/game_parameter.h"
#include "user/battle/battle_work.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/debug/menu_open_monitor.h"
#include "system/debug/dg_menu_system.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/egs/message/msg_setup.h"
#include "user/state/flags/music_player_table.h"
#include "user/main/command_families.h"
#include "user/script/event_manager.h"
#include "user/item/data/item_manager.h"
#include "user/main/hooks.h"
#include "user/main/startup_backup.h"
#include "user/character/monster/book/mr_data.h"
#include "user/framework/part/part_api.h"
#include "user/framework/part/part_system.h"

namespace {

constexpr const char* kSrc = "user/main/game_main";
constexpr u32 kFrameRate = 30;
// The pad and the touch panel share both repeat settings, so a change here affects the two alike.
constexpr u32 kRepeatDelay = 30;
constexpr u32 kRepeatInterval = 2;
constexpr u16 kDoubleTapFrames = 4;
constexpr u32 kSystemHeapSize = 0x10000;
// The application heap's group id from enterStartupGroup() until leaveStartupGroup() sets it back
// to 0.
constexpr u16 kStartupGroupId = 255;
constexpr const char* kBgmArchive = "SOUND/BGM/sound_data.sdat";
constexpr const char* kSeArchive = "SOUND/SE/sound_data.sdat";
constexpr const char* kAchievementParameters = "ACHIEVEMENT/achievement_param.bbd";
constexpr u32 kCommonMenuSlot = 3;

u8 g_started = 0;
// Null when nobody is watching the steps.
StartupStepObserver g_observer = nullptr;
// The sound layer's memory, kept for the program's life.
void* g_soundMemory = nullptr;

sys::MorvoPartSystem& partSystem() { return sys::MorvoPartSystem::instance(); }

void allowSoftReset() { partSystem().setSoftResetDisabled(false); }

void startSystem()
{
    ds::CSystem::instance().initialize();
    ds::init3D();
}

void setFrameRate() { ds::CSystem::instance().setFrameRate(kFrameRate); }

void startPad()
{
    ds::CPad& pad = ds::CPad::instance();
    pad.initialize();
    pad.setRepeatDelay(kRepeatDelay);
    pad.setRepeatInterval(kRepeatInterval);
}

void startTouchPanel()
{
    ds::CTouchPanel& panel = ds::CTouchPanel::instance();
    panel.initialize();
    panel.setRepeatDelay(kRepeatDelay);
    panel.setRepeatInterval(kRepeatInterval);
    panel.setDoubleTapFrames(kDoubleTapFrames);
}

void startHeaps() { ds::CHeap::initialize(kSystemHeapSize); }
void clearDisplay() { ds::clearDisplayMemory(); }
// Must stay after startPad(), which initializes the same pad object.
void enableDebugToggle() { ds::CPad::instance().m_debugToggle = 1; }
void setupException() { DSDebugExceptionSetup(); }

void enterStartupGroup()
{
    ds::CHeap::set_group_id_app(kStartupGroupId);
    (void)ds::CHeap::get_free_size_app();  // for a debug print only
}

void startSound()
{
    // The block is kept when start-up runs again, so a second pass reuses it instead of allocating
    // another.
    if (!g_soundMemory) g_soundMemory = OS_Alloc(ds::snd::kSoundMemorySize);
    ORV_ASSERT_PTR(kSrc, g_soundMemory);
    u8* memory = static_cast<u8*>(g_soundMemory);
    // The sound effect heap takes the start of the block and the BGM heap follows directly, so the
    // two sizes together must fit in kSoundMemorySize.
    const ds::snd::SoundConfig config = {
        memory + ds::snd::kSeHeapSize, memory, ds::snd::kBgmHeapSize, ds::snd::kSeHeapSize,
        kBgmArchive, kSeArchive,
    };
    ds::snd::dssndSetMemoryRegion(memory, ds::snd::kSoundMemorySize);
    ds::snd::dssndInit(&config);
}

void loadMusicPlayerTable() { sfLoadMusicPlayerTable(); }
void loadSoundEffects() { ds::snd::dssndLoadSe(0, 0); }

// The hook's second argument is not used.
void onMusicLoad(u32 id, u32) { sfOnMusicLoad(static_cast<s32>(id)); }
void setMusicLoadHook() { ds::snd::dssndSetLoadHook(onMusicLoad); }

// Sizes of the save blocks (common block, party record, party member), for the debug
// print channel, which prints nothing here.
void printBlockSizes() {}

void initGameParameters()
{
    gpGetGameParameter()->initialize();
    CommonRomSaveData::initialize();
}

void addCommonDataMenu()
{
    // The page is created once, so running start-up again puts the same page back into its slot.
    static debug::CommonRomSaveDataDebugMenu* page = new debug::CommonRomSaveDataDebugMenu;
    dgSetTopMenu(kCommonMenuSlot, page);
}

void registerParts()
{
    gmRegisterAllParts();
    // The reset target is the same part that gmStartFirstPart() starts.
    partSystem().setResetTarget(gmGetFirstPartId());
}

void initOverlays() { partInitOverlays(&ds::COverlayTable::instance()); }
void seedRandom() { ds::initRandom(); }

// Loads the ability, efficacy, item and condition tables before the party is set up.
// ItemManager::load() halts on a bad file, so the party code below runs only with a loaded item
// table.
void loadMasterData()
{
    common::AbilityData::instance().load();
    common::EfficacyData& efficacy = common::EfficacyData::instance();
    efficacy.enable();
    efficacy.load();
    ItemManager::instance().load();
    common::ConditionParameter::instance().load();
    // The party installs the source of holder levels when it is made; until then the item values
    // that grow with level read as 0.
    pl::PlayerParty& party = pl::PlayerParty::instance();
    party.loadChainData();
    party.initialize();
    party.setupNewGame(false);
}

void resetBattleEntry() { btl::BattleOutsideData::reset(); }
void setupDebugMenus() { dgSetupGameMenus(&partSystem()); }

// The localizer pointer is followed directly, so the localizer must exist before this step. The
// ROM root is selected before the common messages are loaded.
void setupMessages()
{
    DGSMessageInitialize();
    msgSetupClear();
    msgLoadFonts();
    egsGetLocalizer()->localizer->selectRomRoot();
    msgLoadCommonMessages();
    msgRegisterTagHandlers();
}

void setupDefaultNames() { pl::PlayerParty::instance().setupDefaultNames(); }
void loadFileTable() { ds::g_File.loadTable(); }
void leaveStartupGroup() { ds::CHeap::set_group_id_app(0); }
// A failed Init may send a message to the first part and request it, so this step has to come
// after registerParts().
void startBackup() { gmOnBackupInit(ds::CCard::instance().Init(3, 15808, 4, 1, nullptr)); }
void startClock() { ds::CClock::instance().start(); }
void startDivideLoader() { ds::g_FileDivideLoader.initialize(); }
void resetEvents()
{
    // The command table is installed before the event manager is reset.
    evt::installCommands();
    evt::EventManager::reset();
}
void startAchievements()
{
    // The manager is initialized before its update function becomes the frame service, so the
    // service is not installed for a manager that has yet to be set up.
    achGetManager()->initialize(kAchievementParameters);
    partSystem().setFrameService(&achUpdateManager);
}

void loadMonsterReference()
{
    // Sized by the object: it holds a pointer.
    auto* list = static_cast<MonsterReferenceList*>(OS_Alloc(sizeof(MonsterReferenceList)));
    // Without memory for the list start-up halts here, before the pointer is registered or used.
    if (!list) OS_PanicHalt(kSrc, 374, "\nMiss! Can't Setup.\n");
    mrSetList(list);
    list->load();
}

// A step returns nothing, so gmInitialize() cannot see a failure; a step that can fail must halt
// or deal with it itself. The name serves only the observer.
struct StartupStep {
    const char* name;
    void (*run)();
};

// The order here is the order of execution. The heaps come before the sound step and the data
// loads, and what is allocated from the application heap between the two heap group steps falls
// under group 255. Parts are registered before the backup step, which may request one, and master
// data sets up the party before its default names are filled in. A new step belongs after
// everything it uses.
constexpr StartupStep kSteps[] = {
    {"soft reset allowed", allowSoftReset},
    {"system", startSystem},
    {"frame rate", setFrameRate},
    {"pad", startPad},
    {"touch panel", startTouchPanel},
    {"heaps", startHeaps},
    {"display memory", clearDisplay},
    {"debug toggle", enableDebugToggle},
    {"exception screen", setupException},
    {"start-up heap group", enterStartupGroup},
    {"sound", startSound},
    {"music player table", loadMusicPlayerTable},
    {"sound effects", loadSoundEffects},
    {"music load hook", setMusicLoadHook},
    {"block sizes", printBlockSizes},
    {"game parameters", initGameParameters},
    {"common data menu", addCommonDataMenu},
    {"parts", registerParts},
    {"overlays", initOverlays},
    {"random", seedRandom},
    {"master data", loadMasterData},
    {"battle entry", resetBattleEntry},
    {"debug menus", setupDebugMenus},
    {"messages", setupMessages},
    {"default names", setupDefaultNames},
    {"file table", loadFileTable},
    {"heap group", leaveStartupGroup},
    {"backup", startBackup},
    {"clock", startClock},
    {"divide loader", startDivideLoader},
    {"events", resetEvents},
    {"achievements", startAchievements},
    {"monster reference", loadMonsterReference},
};

}  // namespace

// Does nothing if the backup started or if cuIsBackupUnavailable() reports true; only a failure
// with that function false sends the message and requests the first part. During start-up this
// runs ahead of gmStartFirstPart(), so the request has already been made when
// startKeepingRequest() is called.
void gmOnBackupInit(bool ok)
{
    if (ok || cuIsBackupUnavailable()) return;
    gmSendPartMessage(gmGetFirstPartId(), kFirstPartBackupFailed, 0, 0);
    gmRequestPart(gmGetFirstPartId());
}

void gmInitialize()
{
    gmInstallHooks();
    for (const StartupStep& step : kSteps) {
        // The observer is told before the step runs, so if a step halts, the last name reported is
        // the one at fault.
        if (g_observer) g_observer(step.name);
        step.run();
    }
}

// The argument is ignored and the first part's id is fetched again.
void gmStartFirstPart(u32) { partSystem().startKeepingRequest(gmGetFirstPartId()); }

void gmUpdate() { partSystem().update(gmGetFirstPartId()); }

void sysMainFrame()
{
    if (!g_started) {
        // Set before the start-up runs, so a nested call during it would go to gmUpdate() and not
        // begin start-up a second time.
        g_started = 1;
        gmInitialize();
        gmStartFirstPart(static_cast<u32>(gmGetFirstPartId()));
        // The first frame does start-up only; updates begin with the second call.
        return;
    }
    gmUpdate();
}

// Install the observer before the first sysMainFrame() call, or the steps will already have run.
// Null removes it.
void gmSetStartupObserver(StartupStepObserver observer) { g_observer = observer; }

// Taken from the table itself, so it follows when steps are added; at present it gives 33.
u32 gmGetStartupStepCount() { return static_cast<u32>(LENGTH(kSteps)); }

// Clears only the flag and tears nothing down; the next sysMainFrame() call runs every step again
// over the existing state.
void gmResetStarted() { g_started = 0; }
