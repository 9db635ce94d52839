// Writer of MASS archives: "SSAM", the entry count, 40-byte records {offset, size, name[32]}
// and the data area (entries stored in order, each padded to 4 bytes).
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace orvtool {

class MassWriter {
public:
    // Adds an entry (name: at most 31 characters).
    void add(const std::string& name, const std::vector<u8>& data);
    std::vector<u8> build() const;
    bool write(const std::string& path) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string name;
        std::vector<u8> data;
    };
    std::vector<Entry> entries_;
};

}  // namespace orvtool
