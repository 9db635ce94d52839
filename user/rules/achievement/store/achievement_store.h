// The store side of the achievements: the progress of every achievement touched since the
// program started, reports to the store's service (OS_ReportAchievement), and the pending
// list kept in report_achi.bin so that every earned achievement is reported again at the
// next start. The game reaches it through the free functions of achievement_api.h.
//
// The progress file is kept per store user, beside the save: <data folder>/<user id>/.
// Without a started store client there is no user and no file.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "user/rules/achievement/store/achievement_record.h"

// kind: 0 report finished, 1 report failed, 2 load finished, 3 load failed, 4 authenticated.
using AchievementCallback = void (*)(const char* id, void* context);
inline constexpr u32 kAchievementCallbackKinds = 5;

class AchievementStore {
public:
    // The program-wide store, created (and its file loaded) on first use.
    static AchievementStore& instance();
    // Ends the program-wide store (tests; the program keeps it to the end).
    static void destroy();

    // folder: where report_achi.bin lies, ending in '/'; empty for no file.
    explicit AchievementStore(std::string folder);
    AchievementStore(const AchievementStore&) = delete;
    AchievementStore& operator=(const AchievementStore&) = delete;

    // The default folder: the data folder plus the store user's id, created when missing;
    // empty while the store client is not started.
    static std::string defaultFolder();

    void setPercent(const char* id, f32 percent);
    bool addPercent(const char* id, f32 percent);
    void removePending(const char* id);
    void resendPending();
    void reset();

    AchievementRecord* findPending(const char* id);
    s32 pendingCount() const { return static_cast<s32>(m_pending.size()); }
    const AchievementRecord& pending(s32 index) const { return *m_pending[static_cast<std::size_t>(index)]; }
    // The known record passed under this id pointer, or null.
    const AchievementRecord* findKnown(const char* id) const;
    s32 knownCount() const { return static_cast<s32>(m_known.size()); }
    // Ids of the listing map (it stays empty).
    const std::vector<std::string>& listing() const { return m_listing; }

    void setCallback(u32 kind, AchievementCallback callback, void* context);
    AchievementCallback callback(u32 kind) const;

    // The last path built ("" without a folder).
    const std::string& path() const { return m_path; }

    void loadReportFile();
    void saveReportFile();

private:
    void initialize();
    bool buildPath();

    std::map<const char*, std::unique_ptr<AchievementRecord>> m_known;
    // Records own their memory, so their addresses stay while the list changes.
    std::vector<std::unique_ptr<AchievementRecord>> m_pending;
    bool m_pendingLoaded = false;
    std::vector<std::string> m_listing;
    AchievementCallback m_callbacks[kAchievementCallbackKinds] = {};
    void* m_contexts[kAchievementCallbackKinds] = {};
    std::string m_folder;
    std::string m_path;
};
