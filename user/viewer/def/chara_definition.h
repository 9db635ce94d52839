// A character definition file of the character viewer: a ".def KgsCharaViewer ver1.0"
// header, sections naming the four resource files of one character, and ".end".
//
//   .def KgsCharaViewer ver1.0
//   .nmdp <model>  .ntxp <texture>  .ncap <joint animation>  .namp <material animation>
//   .end
//
// Keys are whole tokens (cut at space, CR and LF), case-sensitive, in any order; the last
// of a repeated section wins; "null", "Null" or "NULL" names no file.
#pragma once

#include "platform/base/types.h"

namespace kgs::vs {

enum CharaSection : u32 {
    kSectionModel = 0,
    kSectionTexture = 1,
    kSectionJointAnimation = 2,
    kSectionMaterialAnimation = 3,
    kSectionCount = 4,
};

class CharaDefinition {
public:
    static constexpr u32 kNameSize = 128;  // file names hold at most 127 characters

    CharaDefinition() = default;
    ~CharaDefinition();
    CharaDefinition(const CharaDefinition&) = delete;
    CharaDefinition& operator=(const CharaDefinition&) = delete;

    // Reads the file whole and parses it; true only when ".end" was reached.
    bool parse(const char* path);
    // The same on a zero-terminated text.
    bool parseText(const char* text);

    const char* name(CharaSection section) const { return m_names[section]; }
    bool has(CharaSection section) const { return m_flags[section] != 0; }
    const char* modelName() const { return m_names[kSectionModel]; }
    const char* textureName() const { return m_names[kSectionTexture]; }
    const char* jointAnimationName() const { return m_names[kSectionJointAnimation]; }

private:
    void freeBuffer();

    char* m_fileBuffer = nullptr;
    char m_names[kSectionCount][kNameSize] = {};
    u8 m_flags[kSectionCount] = {};
};

}  // namespace kgs::vs
