// KelpFile_Loader: reads a kelp document in one pass, byte by byte, with one byte of look-ahead
// after an opening bracket. It is lenient: text that does not fit is dropped or folded into
// names and values, an unfinished group at the end is discarded, and the only error is a read
// past the end of the input (KelpFileException), caused by a "[" as the very last byte.
#pragma once

#include <memory>
#include <string>

#include "core/object.h"
#include "kelp/kelp_file.h"
#include "kelp/kelp_group.h"
#include "kelp/kelp_stream.h"

class KelpFile_Loader : public Object {
  public:
    // The document in the file, nullptr when the file cannot be opened.
    static std::unique_ptr<KelpFile> Load(const std::string& path);
    // The document in the stream, which is closed afterwards.
    static std::unique_ptr<KelpFile> Load(KelpStream& stream);

    // Reads every group of the stream into `file`.
    void loadFromStream(KelpStream& stream, KelpFile& file);
    // Skips comments and stray text up to the next "[", which is left to be read.
    void findGroupStart(KelpStream& stream);
    // One group from its "[" to its closing "}", children included; nullptr when the input
    // ends first.
    std::unique_ptr<KelpGroup> readGroup(KelpStream& stream, KelpFile& file);
    // The identifier after an opening "[", up to "]" (a trailing "*" marks an array group),
    // set on `group`.
    void readGroupIdentifier(KelpStream& stream, KelpGroup& group);
    // The raw text of a script block after its first "[", up to "]]".
    std::string readScriptSource(KelpStream& stream);
    // The text up to the next double quote not preceded by a backslash (which is consumed),
    // or to the end of the input.
    std::string ReadString(KelpStream& stream);
    // Skip the control bytes after a line feed, a "//" comment to the end of
    // its line, a "/*" comment to its "*/" (whose "/" is left to be read).
    void collapseWhitespace(KelpStream& stream);
    void collapseSingleComment(KelpStream& stream);
    void collapseMultiComment(KelpStream& stream);
};
