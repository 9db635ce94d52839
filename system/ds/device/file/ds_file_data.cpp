#include "system/ds/device/file/ds_file_data.h"

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/device/file/ds_file_log.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"

namespace ds {

namespace {

constexpr const char* kSrc = "system/ds/device/ds_file_data";

void CheckMass(fs::CMassFile* mass, int index)
{
    if (!mass || !mass->isOpen()) ORV_PANIC(kSrc, "Not Opend MassFile.");
    if (index < 0 || static_cast<u32>(index) >= mass->getEntryCount()) ORV_PANIC(kSrc, "Invalid MassFile Index.");
}

void Banner(const char* name, u32 size, const void* data)
{
    FileLog("\n\n==================================================\n");
    FileLog("[%s] : \n", name);
    FileLog("     : %d\n", static_cast<int>(size));
    FileLog("     : %p\n", data);
    FileLog("==================================================\n");
}

}  // namespace

// Sizes a loose file (its decompressed size when compressed) and allocates its data.
static bool AllocateForName(void** data, u32* size, const char* name, u32 compressed)
{
    if (compressed) {
        Archiver archiver;
        CompressInfo info = {};
        if (archiver.prepare(&info, name) != ARCHIVER_OK) {
            FileLog("[%s] analysis failed!!\n", name);
            return false;
        }
        archiver.close();
        *size = info.size;
    } else {
        *size = g_File.getFileSize(name);
    }
    if (*size == 0) {
        FileLog("[%s] not found!!\n", name);
        return false;
    }
    *data = CHeap::alloc_app(*size);
    return true;
}

bool CFileData::load(const char* name, u32 compressed)
{
    release();
    if (compressed) {
        Archiver archiver;
        CompressInfo info = {};
        if (archiver.prepare(&info, name) != ARCHIVER_OK) {
            FileLog("[%s] analysis failed!!\n", name);
            return false;
        }
        if (info.size == 0) {
            FileLog("[%s] not found!!\n", name);
            archiver.close();
            return false;
        }
        size_ = info.size;
        data_ = CHeap::alloc_app(size_);
        if (archiver.extract(data_, size_) != ARCHIVER_FINISHED) {
            FileLog("[%s] uncompress failed!!\n", name);
            release();
            return false;
        }
    } else {
        size_ = g_File.getFileSize(name);
        if (size_ == 0) {
            FileLog("[%s] not found!!\n", name);
            return false;
        }
        data_ = CHeap::alloc_app(size_);
        if (!g_File.load(data_, name)) {
            FileLog("[%s] read failed!!\n", name);
            release();
            return false;
        }
    }
    Banner(name, size_, data_);
    return true;
}

bool CFileData::loadFromMass(fs::CMassFile* mass, int index, u32 compressed)
{
    release();
    CheckMass(mass, index);
    if (compressed) {
        MassArchiver archiver;
        CompressInfo info = {};
        if (archiver.prepare(&info, mass, index) != ARCHIVER_OK) {
            FileLog("※ Warning : analysis failed!!\n");
            return false;
        }
        if (info.size == 0) {
            FileLog("not found!!\n");
            archiver.close();
            return false;
        }
        size_ = info.size;
        data_ = CHeap::alloc_app(size_);
        if (archiver.extract(data_, size_) != ARCHIVER_FINISHED) {
            FileLog("※ Warning : uncompress failed!!\n");
            release();
            return false;
        }
        return true;
    }
    size_ = mass->getEntrySize(index);
    data_ = CHeap::alloc_app(size_);
    u32 outSize = 0;
    if (!mass->readByIndex(data_, index, 0, static_cast<s32>(size_), &outSize)) {
        FileLog("※ Warning : read failed!!\n");
        release();
        return false;
    }
    return true;
}

bool CFileData::loadAsync(const char* name, u32 compressed, fs::RequestObject::NotifyHandler* handler)
{
    release();
    if (!AllocateForName(&data_, &size_, name, compressed)) {
        size_ = 0;
        return false;
    }
    fs::RequestObject request(data_, size_, name, compressed, handler);
    if (g_FileDivideLoader.addRequest(&request) == 0) {
        dropRefused();
        return false;
    }
    FileLog("\n\n==================================================\n");
    FileLog("[%s] : %dbyte\n", name, static_cast<int>(size_));
    FileLog("==================================================\n");
    return true;
}

bool CFileData::loadFromMassAsync(fs::CMassFile* mass, int index, u32 compressed,
                                  fs::RequestObject::NotifyHandler* handler)
{
    release();
    CheckMass(mass, index);
    if (compressed) {
        MassArchiver archiver;
        CompressInfo info = {};
        if (archiver.prepare(&info, mass, index) != ARCHIVER_OK) {
            FileLog("※ Warning : analysis failed!!\n");
            return false;
        }
        archiver.close();
        if (info.size == 0) {
            FileLog("not found!!\n");
            return false;
        }
        size_ = info.size;
    } else {
        size_ = mass->getEntrySize(index);
    }
    data_ = CHeap::alloc_app(size_);
    fs::RequestObject request(data_, mass, index, size_, compressed, handler);
    if (g_FileDivideLoader.addRequest(&request) == 0) {
        dropRefused();
        return false;
    }
    return true;
}

void CFileData::dropRefused()
{
    // The loader never saw this buffer, so it goes back at once.
    CHeap::free_app(data_);
    data_ = nullptr;
    size_ = 0;
}

void CFileData::release()
{
    if (!data_) {
        size_ = 0;
        return;
    }
    g_FileDivideLoader.freeBuffer(data_);
    data_ = nullptr;
    size_ = 0;
    FileLog("\n\n==================================================\n");
    FileLog(" free\n");
    FileLog("==================================================\n");
}

}  // namespace ds
