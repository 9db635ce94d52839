// The small sample data tree that the run script and the play-through tests use when no real
// data tree is given. Each subsystem writes its own part of it (sample_parts.h); the tree
// object below is what those parts write through.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "tools/msd/msd_writer.h"

namespace orvtool {

class SampleTree {
public:
    explicit SampleTree(std::string root);

    const std::string& root() const { return root_; }

    // Writes a file under the tree (path relative to the root, '/' separated, for example
    // "files/ability.bbd"); missing folders are made.
    void put(const std::string& path, const std::vector<u8>& bytes);
    // The same under files/, where almost everything the game reads lives.
    void putFile(const std::string& name, const std::vector<u8>& bytes) { put("files/" + name, bytes); }

    // Adds messages to a message file under files/ that several parts may share; the file
    // is written once by finish(), its messages in number order. A number given twice is a
    // failure.
    void addMessages(const std::string& name, const std::vector<msdtool::Message>& messages);

    // Writes what is still pending (the shared message files).
    void finish();

    // Records a failure of the part being written (it shows in error()).
    void fail(const std::string& what);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    std::string root_;
    std::map<std::string, std::vector<msdtool::Message>> messages_;
    std::string error_;
};

// Writes the whole sample tree under dir (files/, sound/, en.lproj/). False on a failure,
// with the reason in *error when given.
bool MakeSampleTree(const std::string& dir, std::string* error = nullptr);

}  // namespace orvtool
