/*
 * Tells at start-up whether the data root is usable, by looking through its top level for one
 * folder with an accepted name. The contents of that folder are not examined, so an empty files/
 * is enough. OS_CheckDataTree joins the test to the message.
 */
#include "platform/port/data_tree_check.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/port/data_tree.h"

namespace {

constexpr const char* kLanguageSuffix = ".lproj";

bool isFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isDataEntry(const char* name)
{
    if (::strcasecmp(name, "files") == 0 || ::strcasecmp(name, "sound") == 0) return true;
    const std::size_t len = std::strlen(name);
    const std::size_t suffix = std::strlen(kLanguageSuffix);
    // The strict comparison refuses a bare ".lproj" with no language before it; "en.lproj" has
    // length 8, so its tail is compared from offset 2.
    return len > suffix && ::strcasecmp(name + len - suffix, kLanguageSuffix) == 0;
}

}  // namespace

bool OS_DataTreeHasData()
{
    const std::string root = OS_GetDataRoot();
    DIR* dir = ::opendir(root.c_str());
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        // The name test comes first to spare a stat on other entries, and stat follows links, so a
        // link to a folder counts.
        if (isDataEntry(entry->d_name) && isFolder(root + entry->d_name)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::string OS_MissingDataTreeLine()
{
    const std::string root = OS_GetDataRoot();
    const std::string what = isFolder(root) ? "holds no game data (no files/, sound/ or <language>.lproj/ folder)"
                                            : "does not exist";
    return "No game data: the data folder " + root + " " + what +
           ". Give the folder that holds the data with ORV_DATA_DIR=<folder>, or as ./scripts/run.sh <folder>.";
}

bool OS_CheckDataTree()
{
    if (OS_DataTreeHasData()) return true;
    std::fprintf(stderr, "%s\n", OS_MissingDataTreeLine().c_str());
    return false;
}
