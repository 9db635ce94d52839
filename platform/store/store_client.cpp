#include "platform/store/store_client.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include "platform/base/debug_output.h"
#include "platform/port/data_folder.h"
#include "platform/store/store_files.h"

namespace store {

namespace {

constexpr const char* kUserIdFile = "user.id";
constexpr const char* kAchievementsFile = "achievements";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool ValidName(const char* p, std::size_t n)
{
    if (n == 0 || n >= kAchievementNameBytes) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

// Decimal digits into a value below the limit; false on overflow or no digit.
bool ParseDecimal(const char*& p, const char* end, u64 limit, u64& out)
{
    const char* start = p;
    u64 v = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        const u64 d = static_cast<u64>(*p - '0');
        if (v > (limit - d) / 10) return false;
        v = v * 10 + d;
        ++p;
    }
    out = v;
    return p != start;
}

}  // namespace

bool ParseUserId(const char* data, std::size_t size, u64& out)
{
    const char* p = data;
    const char* end = data + size;
    while (p < end && IsSpace(*p)) ++p;
    u64 v = 0;
    if (!ParseDecimal(p, end, ~0ull, v)) return false;
    while (p < end && IsSpace(*p)) ++p;
    if (p != end || v == 0) return false;
    out = v;
    return true;
}

std::vector<AchievementEntry> ParseAchievementFile(const char* data, std::size_t size)
{
    std::vector<AchievementEntry> entries;
    std::unordered_set<std::string> seen;
    const char* p = data;
    const char* end = data + size;
    while (p < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!lineEnd) lineEnd = end;
        const char* q = p;
        const char* stop = lineEnd;
        if (stop > q && stop[-1] == '\r') --stop;
        u64 time = 0;
        if (ParseDecimal(q, stop, 0xFFFFFFFFull, time) && q < stop && *q == ' ') {
            ++q;
            const std::size_t n = static_cast<std::size_t>(stop - q);
            if (ValidName(q, n)) {
                std::string name(q, n);
                if (seen.insert(name).second) entries.push_back({std::move(name), static_cast<u32>(time)});
            }
        }
        p = lineEnd < end ? lineEnd + 1 : end;
    }
    return entries;
}

std::string FormatAchievementFile(const std::vector<AchievementEntry>& entries)
{
    std::string text;
    for (const AchievementEntry& e : entries) {
        text += std::to_string(e.unlockTime);
        text += ' ';
        text += e.name;
        text += '\n';
    }
    return text;
}

Client& Client::instance()
{
    static Client client;
    return client;
}

bool Client::validName(const char* name) { return name && ValidName(name, std::strlen(name)); }

void Client::setFolder(const std::string& folder)
{
    m_folder = folder;
    if (!m_folder.empty() && m_folder.back() != '/') m_folder += '/';
}

std::string Client::storeFolder() const
{
    return m_folder.empty() ? OS_GetDataDirectory() + "store/" : m_folder;
}

void Client::warn(int severity, const char* text) const
{
    if (m_warningHook) m_warningHook(severity, text);
}

bool Client::init()
{
    const char* failSetting = std::getenv(kStartFailSetting);
    if (failSetting && std::strcmp(failSetting, "1") == 0) {
        shutdown();  // a refused start leaves nothing of an earlier run behind
        OS_OutputDebugString("[store] the store client does not start (ORV_STORE_START_FAIL=1)\n");
        return false;
    }
    const std::string folder = storeFolder();
    const bool folderOk = OS_CreateFolder(folder.c_str());

    std::string text;
    u64 id = 0;
    if (ReadSmallFile(folder + kUserIdFile, 64, text) && ParseUserId(text.data(), text.size(), id)) {
        m_userId = id;
    } else {
        // The id enters every save checksum: the same default on every run.
        m_userId = kDefaultUserId;
        if (!folderOk || !ReplaceFile(folder + kUserIdFile, std::to_string(m_userId) + "\n")) {
            warn(1, "[store] the user id file cannot be written; the default id is used\n");
        }
    }

    m_achievements.clear();
    m_unstored.clear();
    m_pending.clear();
    if (ReadSmallFile(folder + kAchievementsFile, kMaxStoreFileBytes, text)) {
        m_achievements = ParseAchievementFile(text.data(), text.size());
    }
    m_started = true;
    return true;
}

void Client::runCallbacks()
{
    std::vector<AchievementStored> pending;
    pending.swap(m_pending);
    for (const AchievementStored& record : pending) {
        // Index walk: a callback may unregister itself or others while it runs.
        for (std::size_t i = 0; i < m_callbacks.size(); ++i) {
            if (m_callbacks[i].id == kAchievementStoredCallbackId) m_callbacks[i].callback->run(&record);
        }
    }
}

void Client::shutdown()
{
    m_started = false;
    m_achievements.clear();
    m_unstored.clear();
    m_pending.clear();
}

void Client::registerCallback(CallbackBase* callback, s32 callbackId)
{
    if (!callback || callback->m_registered) return;
    callback->m_registered = true;
    callback->m_callbackId = callbackId;
    m_callbacks.push_back({callback, callbackId});
}

void Client::unregisterCallback(CallbackBase* callback)
{
    if (!callback || !callback->m_registered) return;
    std::erase_if(m_callbacks, [&](const Registration& r) { return r.callback == callback; });
    callback->m_registered = false;
}

const AchievementEntry* Client::find(const char* name) const
{
    for (const AchievementEntry& e : m_achievements) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

bool Client::setAchievement(const char* name)
{
    if (!m_started || !validName(name)) return false;
    if (find(name)) return true;
    m_achievements.push_back({name, static_cast<u32>(std::time(nullptr))});
    m_unstored.emplace_back(name);
    return true;
}

bool Client::storeStats()
{
    if (!m_started) return false;
    const std::string folder = storeFolder();
    if (!ReplaceFile(folder + kAchievementsFile, FormatAchievementFile(m_achievements))) {
        warn(1, "[store] the achievement states cannot be written\n");
        return false;  // kept in memory; the next store tries again
    }
    for (const std::string& name : m_unstored) {
        AchievementStored record;
        std::memcpy(record.name, name.data(), std::min(name.size(), kAchievementNameBytes - 1));
        m_pending.push_back(record);
    }
    m_unstored.clear();
    return true;
}

bool Client::getAchievement(const char* name, bool* achieved, u32* unlockTime) const
{
    if (!m_started || !name) return false;
    const AchievementEntry* e = find(name);
    if (achieved) *achieved = e != nullptr;
    if (unlockTime) *unlockTime = e ? e->unlockTime : 0;
    return true;
}

bool Client::resetAchievements()
{
    if (!m_started) return false;
    m_achievements.clear();
    m_unstored.clear();
    return ReplaceFile(storeFolder() + kAchievementsFile, std::string());
}

}  // namespace store
