// Sound resource names ("BGM01", "SE001_00", "voice/...") to sound files of the data tree.
#pragma once

#include "platform/base/types.h"

// The whole sound file for a resource name, tried under files/SOUND/BGM/, SE/ and VOICE/,
// then as the English voice file "files/SOUND/VOICE/en_<name after 'voice/'>". Null when
// none loads. Names that do not fit 256 bytes with their folder are not found.
void* OS_LoadSoundFile(const char* name, u32* size);

// True when the file OS_LoadSoundFile would load opens.
bool OS_SoundFileExists(const char* name);
