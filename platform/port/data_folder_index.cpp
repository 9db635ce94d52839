#include "platform/port/data_folder_index.h"

#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <unordered_map>

namespace {

// A folder changed less than this long before it was listed may change again within the same
// tick of its file system's clock (some keep seconds, or two): such an index is not trusted,
// and the folder is listed again on its next lookup.
constexpr long long kSettleNanoseconds = 2'000'000'000LL;

struct FolderIndex {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    bool settled = false;
    // Lower-case name -> the name on disk (the first one listed).
    std::unordered_map<std::string, std::string> names;
};

std::mutex g_mutex;
std::unordered_map<std::string, FolderIndex> g_indexes;
std::atomic<unsigned long> g_scans{0};

std::string lowerAscii(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

long long nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec; }

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool list(const std::string& path, const struct stat& st, FolderIndex& index)
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return false;
    g_scans.fetch_add(1, std::memory_order_relaxed);
    index.names.clear();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        index.names.emplace(lowerAscii(name), name);
    }
    ::closedir(dir);
    index.device = st.st_dev;
    index.inode = st.st_ino;
    index.modified = st.st_mtim;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    index.settled = nanoseconds(now) - nanoseconds(st.st_mtim) >= kSettleNanoseconds;
    return true;
}

}  // namespace

bool OS_FindInDataFolder(const std::string& folder, const std::string& name, std::string& found)
{
    if (name.empty() || name == "." || name == "..") return false;
    const std::string path = folder.empty() ? std::string(".") : folder;
    struct stat st;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        g_indexes.erase(path);
        return false;
    }
    FolderIndex& index = g_indexes[path];
    const bool current = index.settled && index.device == st.st_dev && index.inode == st.st_ino &&
                         sameTime(index.modified, st.st_mtim);
    if (!current && !list(path, st, index)) {
        g_indexes.erase(path);
        return false;
    }
    const auto it = index.names.find(lowerAscii(name));
    if (it == index.names.end()) return false;
    found = it->second;
    return true;
}

void OS_ForgetDataFolderIndexes()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_indexes.clear();
}

unsigned long OS_DataFolderScans() { return g_scans.load(std::memory_order_relaxed); }
