/*
 * Turns the bytes of a stream into the groups of a document. loadFromStream alternates between
 * findGroupStart, which stops in front of a "[", and readGroup, which keeps one GroupState per
 * open group and branches on each byte. Text gathers in that state until ";" hands it to
 * completeField, and "}" passes the finished group to its parent or back to the caller. The
 * helpers share the stream position, so where one stops decides what the next one reads.
 */
#include "kelp/kelp_file_loader.h"

#include <vector>

#include "core/ascii_text.h"

namespace {

// The reading state of one group while its body is read.
struct GroupState {
    std::unique_ptr<KelpGroup> group = std::make_unique<KelpGroup>();
    std::string name;
    std::string value;
    bool readingName = true;
    bool insideQuotes = false;
    bool isArray = false;
    // A child starts with 0 here, and its parent resumes with the "[" that opened the child, so no
    // byte of the one pairs up with a byte of the other.
    unsigned char current = 0;
    unsigned char previous = 0;
    unsigned char lookAhead = 0;

    std::string& buffer() { return readingName ? name : value; }
};

void stepBack(KelpStream& stream) {
    stream.seek(stream.pos() - 1);
}

// At ";": the field goes into the group, or with the form child:field into that child.
void completeField(GroupState& state) {
    const std::string_view name = TrimControl(state.name);
    const std::string_view value = TrimControl(state.value);
    // Only the first colon splits: a:b:c=1; stores the field b:c in the child a.
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        state.group->addField(name, value, state.isArray);
    } else {
        const std::string_view childName = name.substr(0, colon);
        KelpGroup* child = state.group->getChild(childName, -1);
        if (!child) {
            auto created = std::make_unique<KelpGroup>();
            created->setIdentifier(childName);
            // Ownership passes to the group below, while this pointer stays valid for the addField
            // that follows. The identifier has to be set before addChild, which files the child
            // under it.
            child = created.get();
            state.group->addChild(std::move(created));
        }
        child->addField(name.substr(colon + 1), value, state.isArray);
    }
    state.readingName = true;
    state.insideQuotes = false;
    // name and value may view these buffers, so they are cleared only after the field is stored.
    state.name.clear();
    state.value.clear();
    state.isArray = false;
}

}  // namespace

std::unique_ptr<KelpFile> KelpFile_Loader::Load(const std::string& path) {
    std::unique_ptr<KelpStream> stream = KelpStream::OpenFile(path);
    if (!stream) return nullptr;
    return Load(*stream);
}

std::unique_ptr<KelpFile> KelpFile_Loader::Load(KelpStream& stream) {
    KelpFile_Loader loader;
    auto file = std::make_unique<KelpFile>();
    loader.loadFromStream(stream, *file);
    stream.close();
    return file;
}

void KelpFile_Loader::loadFromStream(KelpStream& stream, KelpFile& file) {
    while (!stream.eof()) {
        findGroupStart(stream);
        // Text after the last group takes findGroupStart to the end of the input; readGroup then
        // returns nullptr, which addGroup ignores.
        file.addGroup(readGroup(stream, file));
    }
}

void KelpFile_Loader::findGroupStart(KelpStream& stream) {
    unsigned char current = 0;
    while (!stream.eof()) {
        const unsigned char previous = current;
        current = stream.readByte();
        if (current == '[') {
            stepBack(stream);
            return;
        }
        if (current == '/' && previous == '/') {
            collapseSingleComment(stream);
            current = 0;  // so that a "/" starting the next line opens no comment
        } else if (current == '*' && previous == '/') {
            collapseMultiComment(stream);
        }
    }
}

// Child groups are read on an explicit stack rather than by recursion, so that a document
// nesting thousands of groups cannot exhaust the call stack.
std::unique_ptr<KelpGroup> KelpFile_Loader::readGroup(KelpStream& stream, KelpFile& /*file*/) {
    std::vector<GroupState> open(1);
    while (!stream.eof()) {
        // Fetched anew for each byte, since emplace_back may move the states and pop_back destroys
        // the last one; a branch that does either must not touch state afterwards.
        GroupState& state = open.back();
        state.previous = state.current;
        state.current = stream.readByte();
        switch (state.current) {
            case '[':
                if (state.insideQuotes) {
                    state.value += '[';
                    break;
                }
                if (!stream.eof()) {
                    state.lookAhead = stream.readByte();
                    stepBack(stream);
                }
                if (state.lookAhead == '[') {
                    state.value = readScriptSource(stream);
                } else if (state.group->Identifier.empty()) {
                    readGroupIdentifier(stream, *state.group);
                } else {
                    stepBack(stream);  // the child reads its own "[" again
                    open.emplace_back();
                }
                break;
            case '/':
                if (!state.insideQuotes && state.previous == '/') {
                    collapseSingleComment(stream);
                    state.current = 0;
                    state.previous = 0;
                } else if (!state.readingName) {
                    state.value += '/';
                }
                break;
            case '*':
                if (state.insideQuotes) {
                    state.value += '*';
                } else if (state.previous == '/') {
                    collapseMultiComment(stream);
                } else if (state.readingName) {
                    // The star is not added to the name, so path*=a;path*=b; collects both values
                    // in one array field called path.
                    state.isArray = true;
                } else {
                    state.value += '*';
                }
                break;
            case ';':
                completeField(state);
                break;
            case '=':
                state.readingName = false;
                break;
            case '\n':
                collapseWhitespace(stream);
                break;
            case '"':
                // The backslash was already added by the default branch, so an escaped quote
                // leaves both characters in the text. An unescaped quote is dropped and only flips
                // the flag.
                if (state.previous == '\\') {
                    state.buffer() += '"';
                } else {
                    state.insideQuotes = !state.insideQuotes;
                }
                break;
            case '{':
                // The brace that opens the body arrives while a name is expected and is dropped;
                // inside a value it is text.
                if (!state.readingName || state.insideQuotes) state.value += '{';
                break;
            case '}': {
                if (state.insideQuotes) {
                    state.value += '}';
                    break;
                }
                // The group is moved out before its state is popped. A field still lacking its ";"
                // is discarded with that state.
                std::unique_ptr<KelpGroup> closed = std::move(state.group);
                open.pop_back();
                if (open.empty()) return closed;
                open.back().group->addChild(std::move(closed));
                break;
            }
            default:
                if (state.current >= 32) state.buffer() += static_cast<char>(state.current);
                break;
        }
    }
    return nullptr;
}

void KelpFile_Loader::readGroupIdentifier(KelpStream& stream, KelpGroup& group) {
    // At least one byte is read, so a "[" at the very end is a read past the end.
    std::string text;
    while (true) {
        const unsigned char byte = stream.readByte();
        if (byte == ']') break;
        text += static_cast<char>(byte);
        if (stream.eof()) break;
    }
    // [plugin*] gives the array group plugin. For [*] the text is left empty, and setIdentifier
    // turns that back into "*".
    if (text.ends_with('*')) {
        group.setIsArray(true);
        text.pop_back();
    }
    group.setIdentifier(text);
}

std::string KelpFile_Loader::readScriptSource(KelpStream& stream) {
    stream.readByte();  // the second "["
    std::string text;
    unsigned char previous = 0;
    while (!stream.eof()) {
        const unsigned char byte = stream.readByte();
        // For x]] the first "]" has already been added, giving x], and is taken off again when the
        // second one arrives.
        if (byte == ']' && previous == ']') {
            text.pop_back();
            return text;
        }
        text += static_cast<char>(byte);
        previous = byte;
    }
    return text;
}

std::string KelpFile_Loader::ReadString(KelpStream& stream) {
    std::string text;
    unsigned char previous = 0;
    while (!stream.eof()) {
        const unsigned char byte = stream.readByte();
        if (byte == '"' && previous != '\\') return text;
        text += static_cast<char>(byte);
        previous = byte;
    }
    return text;
}

void KelpFile_Loader::collapseWhitespace(KelpStream& stream) {
    while (!stream.eof()) {
        if (stream.readByte() >= 31) {
            stepBack(stream);
            break;
        }
    }
}

void KelpFile_Loader::collapseSingleComment(KelpStream& stream) {
    while (!stream.eof()) {
        if (stream.readByte() == '\n') break;
    }
}

void KelpFile_Loader::collapseMultiComment(KelpStream& stream) {
    unsigned char previous = 0;
    while (!stream.eof()) {
        const unsigned char byte = stream.readByte();
        if (byte == '/' && previous == '*') break;
        previous = byte;
    }
    // The caller last saw "*", so the "/" it reads next does not open another comment by itself.
    stepBack(stream);
}
