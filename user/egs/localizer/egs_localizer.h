// The localizer: turns paths of 2D event pictures into the names the data use and selects the
// data folders. EGSLocalizerImplJP is its only implementation, one per process.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

namespace egs {

class IEGSLocalizer {
public:
    virtual ~IEGSLocalizer() = default;
    virtual u32 getLanguage();
    // out = "rom:" + path with the extension's letters in upper case; at most outSize bytes
    // (terminator included) are written.
    virtual void aliasing_middle_event_2d_path(const char* path, char* out, std::size_t outSize) = 0;
    // Data-folder selection: the file layer has no current folder here, so each answers 1.
    virtual u32 selectPaintFolder();
    virtual u32 selectRomRoot();
    virtual u8 getFlag();
    virtual void setFlag(u8 flag);

protected:
    u8 flag_ = 0;
};

class EGSLocalizerImplJP : public IEGSLocalizer {
public:
    void aliasing_middle_event_2d_path(const char* path, char* out, std::size_t outSize) override;
};

// A reference to the process-wide localizer.
struct LocalizerRef {
    IEGSLocalizer* localizer;
};
LocalizerRef* GetLocalizer(LocalizerRef* out);

}  // namespace egs

// The same reference block on every call, made on first use.
egs::LocalizerRef* egsGetLocalizer();
