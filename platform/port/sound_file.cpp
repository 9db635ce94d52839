#include "platform/port/sound_file.h"

#include <cstring>
#include <string>

#include "platform/port/data_tree.h"

namespace {

// Longest sound file name with its folder.
constexpr std::size_t kMaxSoundPath = 256;
constexpr const char* kVoicePrefix = "voice/";
constexpr std::size_t kVoicePrefixLength = 6;

// The candidate files of a sound resource name, in lookup order; false when none can be
// formed (unsafe or overlong name).
template <typename Try>
bool forEachCandidate(const char* name, Try&& tryPath)
{
    if (!name || name[0] == '/') return false;
    const std::size_t length = std::strlen(name);
    if (length >= kMaxSoundPath) return false;

    // Names below "voice/" are resource names that need the extension; voice names carry
    // their own. Names at or above it are kept as they stand.
    std::string file = name;
    if (length == 0 || std::strncmp(name, kVoicePrefix, kVoicePrefixLength) < 0) file += ".akb";

    const std::string candidates[] = {
        std::string("files/SOUND/BGM/") + file,
        std::string("files/SOUND/SE/") + file,
        std::string("files/SOUND/VOICE/") + file,
        // The English voice file of a voice name.
        std::string("files/SOUND/VOICE/en_") + (name + (length < kVoicePrefixLength ? length : kVoicePrefixLength)),
    };
    for (const std::string& candidate : candidates) {
        if (candidate.size() >= kMaxSoundPath) continue;
        if (tryPath(candidate.c_str())) return true;
    }
    return false;
}

}  // namespace

void* OS_LoadSoundFile(const char* name, u32* size)
{
    void* block = nullptr;
    forEachCandidate(name, [&](const char* path) {
        block = OS_LoadFile(path, size);
        return block != nullptr;
    });
    return block;
}

bool OS_SoundFileExists(const char* name)
{
    return forEachCandidate(name, [](const char* path) { return OS_DataFileExists(path); });
}
