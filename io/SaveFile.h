// SPDX-License-Identifier: Apache-2.0
#pragma once
// The temporary file of one save: opened for a target path before the content is known,
// written to as the content is made, and given the target's name only by commit(). A save
// that is not committed leaves nothing behind: the file is unnamed where the file system
// allows it (it vanishes with the process, whatever ends it), and a named temporary file
// beside the target, beginning with a dot, is removed when its owner goes (see
// TemporaryFile).
//
// The target decides the kind of file:
//   - no file there yet: an unnamed file in the target's directory, linked under the
//     target's name on commit (one directory entry is made, never a temporary name);
//   - a regular file: an unnamed file in its directory with the file's permissions,
//     linked under a temporary name and renamed over it on commit;
//   - a device, a pipe or one of the process's own descriptors (/dev/null, /dev/stdout):
//     an unnamed file in the temporary directory, copied into the special file on
//     commit, through the descriptor itself for an own one (at its offset, appending
//     where it appends); a rename would replace the special file, or the file the
//     descriptor refers to.
//
// A failure to open is not reported at once: writes are dropped and commit() reports
// it, so that a save fails at the same moment whatever made it fail. A failure carries
// the XML layer's status code in its `status` (see ComError), which the report of a failed
// save shows.
#include <string>
#include <string_view>

#include "failure/ComError.h"
#include "io/FileDescriptor.h"
#include "io/IoResult.h"
#include "io/TemporaryFile.h"

class SaveFile {
public:
    // What a save does with a symbolic link at the path: write the file it points to (a
    // path the user named), or replace the link itself (a name made from the data, where
    // a link planted in the output directory must not lead anywhere).
    enum class Links { Follow, Replace };

    SaveFile(const std::string& path, Links links);
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    const std::string& path() const noexcept { return path_; }
    // The directory of the path as given: where a relative schema location resolves.
    const std::string& directory() const noexcept { return directory_; }
    // False once opening or a write has failed; commit() then reports why.
    bool ok() const noexcept { return !failed_; }
    // The first failure, which commit() reports (empty while ok()).
    const IoError& failure() const noexcept { return failure_; }

    // Appends to the file; the first failure is kept and later writes are dropped.
    void write(std::string_view bytes);
    // The open file, readable from its start after rewind() (what was written so far).
    int descriptor() const noexcept { return kind_ == Kind::ThroughCopy ? copy_.get() : temporary_.descriptor(); }
    // Fails after a failure of the save, and when the file cannot be read from its start.
    IoResult<> rewind();

    // Gives the file the target's name. When that fails the target is as it was. A file
    // is committed once.
    IoResult<> commit();

private:
    enum class Kind { Create, Replace, ThroughCopy };

    void open(Links links);
    // `own` is the process's descriptor the path names, or -1 for a device or pipe that
    // is opened by its path on commit.
    void openThroughCopy(int own);
    void fail(HRESULT code, int systemError);
    void failWith(HRESULT code, int systemError, const std::string& why);
    [[nodiscard]] bool commitThroughCopy();

    std::string path_;
    std::string directory_;
    std::string written_;      // the file that gets the content: the path, or where its link points
    TemporaryFile temporary_;  // the content, for a file that is created or replaced
    FileDescriptor copy_;      // the content, for a special file
    FileDescriptor special_;   // the own descriptor the content is copied into
    Kind kind_ = Kind::Create;
    bool committed_ = false;
    bool failed_ = false;
    IoError failure_;  // the first failure
};
