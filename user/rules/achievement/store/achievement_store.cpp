/*
 * Keeps two separate sets of progress. m_pending is matched by id text and mirrored in the report
 * file: setPercent and removePending change it and rewrite the file, without reporting anything.
 * m_known is matched by pointer, lives in memory alone, and is what addPercent raises before it
 * reports to the service. The constructor loads the file once, and resendPending passes pending
 * records on to addPercent. An empty folder turns loading and saving off while the rest works as
 * usual.
 */
#include "user/rules/achievement/store/achievement_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/debug_output.h"
#include "platform/port/data_folder.h"
#include "platform/port/user_file.h"
#include "platform/store/achievement_port.h"
#include "platform/store/steam_manager.h"
#include "user/rules/achievement/store/report_file.h"

namespace {

std::unique_ptr<AchievementStore> g_store;

// The file's bytes when it has the size the game keeps it at; empty otherwise.
std::vector<u8> readFullFile(const std::string& path)
{
    std::vector<u8> bytes;
    // The extra byte in the limit keeps a longer file from passing for one of exactly 32768 bytes.
    if (!OS_ReadUserFile(path.c_str(), kReportFileBytes + 1, bytes) || bytes.size() != kReportFileBytes) return {};
    return bytes;
}

}  // namespace

AchievementStore& AchievementStore::instance()
{
    if (!g_store) {
        // The folder is fixed at this moment: if the Steam client has not started by the first
        // call, the store runs without a file until destroy() and a new instance.
        g_store = std::make_unique<AchievementStore>(defaultFolder());
    }
    return *g_store;
}

void AchievementStore::destroy() { g_store.reset(); }

std::string AchievementStore::defaultFolder()
{
    // Per store user, beside the save: another account's achievements never travel along.
    SteamManager& steam = SteamManager::instance();
    if (!steam.started() || steam.userId() == 0) return std::string();
    return OS_GetUserFolder(steam.userId());
}

AchievementStore::AchievementStore(std::string folder) : m_folder(std::move(folder)) { initialize(); }

void AchievementStore::initialize()
{
    reset();
    m_listing.clear();
    loadReportFile();
}

bool AchievementStore::buildPath()
{
    if (m_folder.empty()) {
        m_path.clear();
        return false;
    }
    m_path = m_folder;
    if (m_path.back() != '/') m_path += '/';
    m_path += kReportFileName;
    return true;
}

void AchievementStore::loadReportFile()
{
    if (m_pendingLoaded) return;
    // Set before anything can fail, so a failed load is not retried and a second call cannot
    // append the same records twice.
    m_pendingLoaded = true;
    if (!buildPath()) return;
    std::vector<u8> bytes;
    if (!OS_ReadUserFile(m_path.c_str(), kReportFileReadLimit, bytes)) return;
    const ReportFileContents contents = achParseReportFile(bytes.data(), bytes.size());
    // Damage is only logged; the records that could be read are still taken over below.
    if (contents.missing || contents.unterminated || contents.overLimit || contents.nonFinite) {
        OS_OutputDebugFormat("%s: count %u; %u records missing, %u without terminated id, %u over %zu, "
                             "%u percents not finite\n",
                             m_path.c_str(), contents.declared, contents.missing, contents.unterminated,
                             contents.overLimit, kReportFileMaxRecords, contents.nonFinite);
    }
    for (const AchievementRecord& record : contents.records) {
        m_pending.push_back(std::make_unique<AchievementRecord>(record));
    }
}

void AchievementStore::saveReportFile()
{
    if (!buildPath()) return;
    // The rest of the file is left as it is (it is never read); a file of another size
    // starts from zeros. The whole file is replaced at once, never changed in place.
    std::vector<u8> image = readFullFile(m_path);
    image.resize(kReportFileBytes, 0);
    std::vector<const AchievementRecord*> records;
    for (const auto& record : m_pending) records.push_back(record.get());
    const std::vector<u8> head = achEncodeReportHead(records);
    // The head always fits: 124 records take 1 + 124 * 264 = 32737 of the 32768 bytes.
    std::copy(head.begin(), head.end(), image.begin());
    if (!OS_WriteUserFileAtomic(m_path.c_str(), image.data(), image.size())) {
        OS_OutputDebugFormat("%s not written: %s\n", m_path.c_str(), std::strerror(errno));
    }
}

AchievementRecord* AchievementStore::findPending(const char* id)
{
    if (!id) return nullptr;
    for (const auto& record : m_pending) {
        if (std::strcmp(record->id, id) == 0) return record.get();
    }
    return nullptr;
}

const AchievementRecord* AchievementStore::findKnown(const char* id) const
{
    const auto it = m_known.find(id);
    return it == m_known.end() ? nullptr : it->second.get();
}

void AchievementStore::setPercent(const char* id, f32 percent)
{
    if (!id) return;
    const f64 value = achSanePercent(percent);
    // A record already pending is updated even when the list is full, as the limit applies to
    // appending alone.
    if (AchievementRecord* existing = findPending(id)) {
        existing->percent = value;
    } else {
        auto record = std::make_unique<AchievementRecord>();
        if (!achMakeRecord(*record, id, value)) {
            OS_OutputDebugFormat("achievement id longer than %zu characters not kept\n", kAchievementIdBytes - 1);
            return;
        }
        // The progress file holds 124 records; the list is kept within what it can hold.
        if (m_pending.size() >= kReportFileMaxRecords) {
            OS_OutputDebugFormat("achievement %s not kept: %zu are pending\n", id, m_pending.size());
            return;
        }
        m_pending.push_back(std::move(record));
    }
    saveReportFile();
}

void AchievementStore::removePending(const char* id)
{
    for (auto it = m_pending.begin(); id && it != m_pending.end(); ++it) {
        if (std::strcmp((*it)->id, id) == 0) {
            // erase invalidates the iterator, so the loop must end here.
            m_pending.erase(it);
            saveReportFile();
            return;
        }
    }
}

bool AchievementStore::addPercent(const char* id, f32 percent)
{
    if (!id) return false;
    // Keyed by the caller's pointer (kept as designed): the same text at two addresses
    // counts as two achievements.
    auto it = m_known.find(id);
    if (it == m_known.end()) {
        auto record = std::make_unique<AchievementRecord>();
        // An id that does not fit is refused before the map is touched, so no empty entry is left
        // behind.
        if (!achMakeRecord(*record, id, 0.0)) return false;
        it = m_known.emplace(id, std::move(record)).first;
    }
    AchievementRecord& record = *it->second;
    if (!(record.percent < kAchievementFullPercent)) return false;
    // A record at 60 given 70 reaches 130 and is cut to 100; the next call for it returns false
    // above without a report.
    record.percent += achSanePercent(percent);
    if (record.percent >= kAchievementFullPercent) record.percent = kAchievementFullPercent;
    OS_ReportAchievement(record.id);
    return true;
}

void AchievementStore::resendPending()
{
    for (const auto& record : m_pending) {
        // The key is the address of the record's own id, so a second pass finds it in m_known and
        // skips it until reset() clears the map.
        if (m_known.count(record->id) == 0) addPercent(record->id, static_cast<f32>(record->percent));
    }
}

void AchievementStore::reset() { m_known.clear(); }

void AchievementStore::setCallback(u32 kind, AchievementCallback callback, void* context)
{
    // Both arrays have kAchievementCallbackKinds elements, so a larger kind must not reach them.
    if (kind >= kAchievementCallbackKinds) return;
    m_callbacks[kind] = callback;
    m_contexts[kind] = context;
}

AchievementCallback AchievementStore::callback(u32 kind) const
{
    return kind < kAchievementCallbackKinds ? m_callbacks[kind] : nullptr;
}
