// Writing a fix back: the new contents take the place of a file's old ones only while the file
// still holds exactly what was fixed, and the file stays what it was (its owner and group, its
// permission bits, its extended attributes, its links).
#pragma once

#include <string>
#include <string_view>

struct ReplaceResult {
    enum class Outcome {
        Replaced,
        ChangedOnDisk,  // the file no longer holds what was fixed; it is left as it is
        Unwritable,     // the one running knurl may not write the file; it is left as it is
        Failed,         // the system refused; the file is left as it is
    };
    Outcome outcome = Outcome::Replaced;
    std::string reason;  // why it was not replaced, in the system's words
};

// Replaces `expected`, the contents of the file at `path` (or of the file a link there leads to;
// the link stays a link), with `bytes`. The bytes go to a new file beside it, named
// ".NAME.knurl-XXXXXX", which takes the file's owner, group, permission bits and extended
// attributes and is renamed over it, so that a reader sees the old contents or the new, never a
// part. A file with more than one hard link, or whose owner or attributes the new file cannot
// take, or in a folder where no new file may be made, is written in place instead, so that every
// name sees the change. Immediately before the
// rename (or the write in place) the file is checked again by size, modification time and
// contents: a change by another program meanwhile leaves the file as that program left it.
// A file without write permission for the running user (for root: no write bit at all) is
// Unwritable.
//
// For tests, when the environment names a named pipe in KNURL_HOLD_BEFORE_REPLACE, each
// replacement waits, with its new file written, until a writer has opened and closed that pipe
// before it checks the file again, so that a test can change the file or end the run then.
ReplaceResult ReplaceFileContents(const std::string& path, std::string_view expected,
                                  std::string_view bytes);
