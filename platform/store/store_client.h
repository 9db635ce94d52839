// The store client layer the program talks to. No store client library exists on this
// platform, so this is a local implementation: it always starts, keeps a per-user id and
// the achievement states in files of its own folder, and queues an "achievement stored"
// notification for each stored achievement, delivered by runCallbacks on the main thread.
//
// Files (in the store folder, by default the per-user data folder + "store/"):
//   user.id       the user's 64-bit id in decimal. Missing or unreadable: kDefaultUserId
//                 is used and written, so the id stays the same on every run (save
//                 checksums include it).
//   achievements  one line per unlocked achievement: "<unlock time> <identifier>".
//
// Setting: ORV_STORE_START_FAIL=1 in the environment makes init fail, as a store client
// that cannot start would, so that the program's start-failure path can be exercised.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace store {

inline constexpr u64 kDefaultUserId = 0x4F52560000000001ull;
inline constexpr s32 kAchievementStoredCallbackId = 1103;
inline constexpr std::size_t kAchievementNameBytes = 128;
inline constexpr std::size_t kMaxStoreFileBytes = 1 << 20;
inline constexpr const char* kStartFailSetting = "ORV_STORE_START_FAIL";

// The record of the achievement-stored notification.
struct AchievementStored {
    u64 gameId = 0;
    bool groupAchievement = false;
    char name[kAchievementNameBytes] = {};
    u32 currentProgress = 0;
    u32 maxProgress = 0;
};

// A receiver of one kind of notification (by callback id).
class CallbackBase {
public:
    virtual ~CallbackBase() = default;
    virtual void run(const void* record) = 0;
    virtual std::size_t recordSize() const = 0;
    bool registered() const { return m_registered; }

private:
    friend class Client;
    bool m_registered = false;
    s32 m_callbackId = 0;
};

// Binds a member function of Owner to notifications carrying Record.
template <class Owner, class Record>
class MemberCallback final : public CallbackBase {
public:
    using Method = void (Owner::*)(const Record*);
    MemberCallback(Owner* owner, Method method) : m_owner(owner), m_method(method) {}
    void run(const void* record) override { (m_owner->*m_method)(static_cast<const Record*>(record)); }
    std::size_t recordSize() const override { return sizeof(Record); }

private:
    Owner* m_owner;
    Method m_method;
};

using WarningHook = void (*)(int severity, const char* text);

// One unlocked achievement as kept in the achievements file.
struct AchievementEntry {
    std::string name;
    u32 unlockTime = 0;
};

// Parses the achievements file's bytes; malformed lines and repeated names are skipped.
// Names are 1-127 bytes without control characters.
std::vector<AchievementEntry> ParseAchievementFile(const char* data, std::size_t size);
// The file's text for the entries.
std::string FormatAchievementFile(const std::vector<AchievementEntry>& entries);
// Parses a decimal 64-bit id other than 0 (surrounding white space allowed); false when
// malformed.
bool ParseUserId(const char* data, std::size_t size, u64& out);

// The local store client. One program-wide instance (Client::instance()).
class Client {
public:
    static Client& instance();
    // Whether the name can be kept (1-127 bytes, no control characters).
    static bool validName(const char* name);

    // The folder of the client's files; empty means the default per-user folder. Takes
    // effect at the next init.
    void setFolder(const std::string& folder);
    const std::string& folder() const { return m_folder; }

    // Starts the client: user id and achievement states are read. It starts unless the
    // setting ORV_STORE_START_FAIL is "1" (false then, with a line on the debugger output,
    // and the client stays stopped); when the folder cannot be written the states live in
    // memory and a warning is given.
    bool init();
    bool started() const { return m_started; }
    // Delivers queued notifications to the registered callbacks.
    void runCallbacks();
    void shutdown();

    void registerCallback(CallbackBase* callback, s32 callbackId);
    void unregisterCallback(CallbackBase* callback);

    // Warnings of the client go to this hook (null: none).
    void setWarningHook(WarningHook hook) { m_warningHook = hook; }
    void warn(int severity, const char* text) const;
    // Corner of the client's own notifications (0 top left, 1 top right, 2 bottom left,
    // 3 bottom right); kept only, nothing is drawn locally.
    void setNotificationPosition(s32 position) { m_notificationPosition = position; }
    s32 notificationPosition() const { return m_notificationPosition; }

    u64 userId() const { return m_userId; }

    // Marks the achievement unlocked (in memory until storeStats). False when not started
    // or the identifier is empty or too long.
    bool setAchievement(const char* name);
    // Writes the achievement states and queues a notification per newly stored one.
    bool storeStats();
    // Whether the achievement is unlocked, with its unlock time; false when not started.
    bool getAchievement(const char* name, bool* achieved, u32* unlockTime) const;
    // Forgets every achievement (in memory and in the file).
    bool resetAchievements();

private:
    Client() = default;
    std::string storeFolder() const;
    const AchievementEntry* find(const char* name) const;

    std::string m_folder;
    bool m_started = false;
    u64 m_userId = 0;
    s32 m_notificationPosition = 0;
    WarningHook m_warningHook = nullptr;
    std::vector<AchievementEntry> m_achievements;
    std::vector<std::string> m_unstored;  // set since the last storeStats
    std::vector<AchievementStored> m_pending;
    struct Registration {
        CallbackBase* callback;
        s32 id;
    };
    std::vector<Registration> m_callbacks;
};

}  // namespace store
