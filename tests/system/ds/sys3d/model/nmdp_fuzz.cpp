// NMDP files from outside: model sets and texture sets load, bind and release without
// reading outside the file; the fatal checks of a bad header are left out by the same tests
// the loaders make.
#include <cstdio>
#include <cstring>
#include <vector>

#include "system/ds/sys3d/model/ds_sys3d_model_set.h"
#include "system/ds/sys3d/model/ds_sys3d_model_texture.h"
#include "system/ds/sys3d/model/ds_sys3d_nmdp.h"
#include "system/ds/vram/ds_tex_div_loader.h"

namespace {

bool ModelSetLoads(std::vector<u8>& f)
{
    const ByteSpan b(f.data(), f.size());
    using namespace ds::sys3d;
    // The loader exits on these headers, and the fuzzer would report an exit as a crash. A count
    // above 1 belongs here too, since the loader stops on it.
    if (!nmdp::HasSignature(b) || nmdp::Version(b) != nmdp::kVersion || nmdp::ModelCount(b) > 1) return false;
    // With no model the loader doesn't need the resource, so its bytes are not tried.
    if (nmdp::ModelCount(b) == 0) return true;
    const ByteSpan res = nmdp::Resource(b);
    G3dFile* file = Emu3dOpenFile(const_cast<u8*>(res.data), res.size, "fuzz");
    const bool ok = file && Emu3dGetMdlByIdx(file, 0);
    Emu3dCloseFile(file);
    return ok;
}

bool TextureSetLoads(std::vector<u8>& f)
{
    using namespace ds::sys3d;
    if (!CModelTexture::isTextureSet(f.data(), f.size())) return false;
    const ByteSpan res = nmdp::Resource(ByteSpan(f.data(), f.size()));
    G3dFile* file = Emu3dOpenFile(const_cast<u8*>(res.data), res.size, "fuzz");
    const bool ok = static_cast<bool>(NNS_G3dGetTex(file));
    Emu3dCloseFile(file);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    using namespace ds::sys3d;
    std::vector<u8> f(data, data + size);
    // One input plays both roles. Loading writes into the buffer, so each role gets its own copy.
    std::vector<u8> t(data, data + size);
    if (!ModelSetLoads(f)) return 0;
    // Being static, this redirects once per process, at the first input that loads.
    static std::FILE* quiet = std::freopen("/dev/null", "w", stdout);  // the upload's console lines
    (void)quiet;
    CModelSet set;
    set.load(f.data(), f.size(), "fuzz");
    if (TextureSetLoads(t)) {
        CModelTexture tex;
        // The low bit of the size picks the upload: 128 bytes go up whole, 129 in pieces. The same
        // input thus repeats the same path.
        tex.setup(t.data(), t.size(), (size & 1) != 0);
        if (set.modelCount()) {
            set.bindTex(&tex);
            set.bindPltt(&tex);
            set.bindMdlSet(&tex);
            set.bindTexByName(&tex, "checker");
            tex.requestReleaseResource();
        }
        // The loader is shared between runs, so the queue is emptied before this input's buffers
        // go away.
        TexDivideLoader::instance().tdlFlush();
        tex.release();
    }
    set.uploadTexture();
    set.releaseTexResource();
    set.release();
    return 0;
}
