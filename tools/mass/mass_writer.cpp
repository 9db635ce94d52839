/*
 * Collects named blobs and lays them out behind a record table, with offsets counted from the end
 * of that table.
 */
#include "tools/mass/mass_writer.h"

#include <cstring>

#include "tools/common/byte_writer.h"
#include "tools/lz/lz_writer.h"

namespace orvtool {

void MassWriter::add(const std::string& name, const std::vector<u8>& data)
{
    // Cutting at 31 characters leaves a zero at the end of the 32-byte name field, which build
    // fills with zeros first.
    entries_.push_back({name.substr(0, 31), data});
}

std::vector<u8> MassWriter::build() const
{
    const std::size_t tableEnd = 8 + 40 * entries_.size();
    std::vector<u8> out(tableEnd, 0);
    out[0] = 'S';
    out[1] = 'S';
    out[2] = 'A';
    out[3] = 'M';
    le::PutU32(out, 4, static_cast<u32>(entries_.size()));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        const std::size_t rec = 8 + 40 * i;
        // Must come before the data is appended, while the end of out is still this entry's start.
        le::PutU32(out, rec, static_cast<u32>(out.size() - tableEnd));
        le::PutU32(out, rec + 4, static_cast<u32>(e.data.size()));
        std::memcpy(&out[rec + 8], e.name.data(), e.name.size());
        out.insert(out.end(), e.data.begin(), e.data.end());
        // The padding is not in the recorded size: after a first entry of 5 bytes, the second has
        // offset 8.
        le::Align4(out);
    }
    return out;
}

bool MassWriter::write(const std::string& path) const { return WriteBytes(path, build()); }

}  // namespace orvtool
