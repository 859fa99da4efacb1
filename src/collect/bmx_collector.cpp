#include "collect/bmx_collector.h"

#include <algorithm>
#include <functional>
#include <set>

#include "collect/text_file.h"
#include "collect/wildcard_match.h"
#include "core/errors.h"
#include "core/process_paths.h"
#include "core/warnings.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "platform/path_ops.h"

namespace {

// Whether a full path lies inside the directory (both in full form).
bool isInside(const std::string& path, std::string directory) {
    if (!directory.ends_with('/')) directory += '/';
    return path.starts_with(directory);
}

std::vector<std::string> splitAtDots(const std::string& name) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = name.find('.', start);
        pieces.push_back(name.substr(start, dot - start));
        if (dot == std::string::npos) return pieces;
        start = dot + 1;
    }
}

}  // namespace

BmxCollector& BmxCollector::setFiles(std::vector<std::string> files) {
    BaseCollector::setFiles(std::move(files));
    return *this;
}

BmxCollector& BmxCollector::setRoot(std::string root) {
    BaseCollector::setRoot(std::move(root));
    return *this;
}

BmxCollector& BmxCollector::addPath(std::string path) {
    BaseCollector::addPath(std::move(path));
    return *this;
}

std::vector<std::string> BmxCollector::getSources() {
    std::vector<std::string> sources;
    collect([&sources](CollectedSource source) { sources.push_back(std::move(source.path)); });
    return sources;
}

void BmxCollector::collect(const std::function<void(CollectedSource)>& found) {
    _listedFiles.clear();
    _listedWithoutIdentity.clear();
    _linkedFiles.clear();
    _linksOutside.clear();
    _namedDirectories.clear();
    for (Exclusion& exclusion : _exclusions)
        exclusion.excluded = 0;  // the counts are those of this collection
    for (const std::string& input : _files)
        if (isDirectory(input)) _namedDirectories.push_back(resolvedDirectory(input));
    for (const std::string& input : _files)
        _collectInput(input, found);
}

bool BmxCollector::listsEachPathOnce() {
    return std::all_of(_files.begin(), _files.end(),
                       [this](const std::string& input) { return isDirectory(input); });
}

std::string BmxCollector::resolvedDirectory(const std::string& path) {
    const std::string fixed = FixPath(path);
    std::string resolved = Platform::ResolvedPath(fixed);
    return resolved.empty() ? RealPath(fixed) : resolved;
}

std::string BmxCollector::getRootPath() {
    return _root;
}

BmxCollector& BmxCollector::setModPath(std::string path) {
    _modPath = std::move(path);
    return *this;
}

void BmxCollector::_collectInput(const std::string& path,
                                 const std::function<void(CollectedSource)>& found) {
    if (isModule(path)) {
        if (_modPath.empty())
            throw ApplicationConfigurationException::Create(MOD_PATH_NOT_SET_MESSAGE, "", "");
        if (moduleExists(path)) {
            for (std::string& source : getModuleSources(path))
                found({std::move(source), {}});
            return;
        }
        // Not a module after all: treated like any other path below.
    }
    if (isDirectory(path)) {
        _collectDirectory(path, found);
        return;
    }
    found({convertToFullPath(path), {}});
}

std::string BmxCollector::getModulePath(const std::string& name) {
    std::string relative;
    for (char c : name) {
        if (c == '.')
            relative += ".mod/";
        else
            relative += c;
    }
    return RealPath(_modPath + "/" + relative + ".mod/");
}

std::string BmxCollector::getModuleFilePath(const std::string& name) {
    std::vector<std::string> pieces = splitAtDots(name);
    if (pieces.size() != 2) return {};
    return RealPath(getModulePath(name) + "/" + pieces[1] + ".bmx");
}

bool BmxCollector::moduleExists(const std::string& name) {
    return FileType(getModulePath(name)) == FILETYPE_DIR;
}

std::vector<std::string> BmxCollector::getModuleSources(const std::string& name) {
    std::vector<std::string> sources;
    std::string mainFile = getModuleFilePath(name);
    sources.push_back(mainFile);
    getAllIncludedFiles(sources, mainFile);
    return sources;
}

void BmxCollector::getAllIncludedFiles(std::vector<std::string>& list, const std::string& path) {
    // Every file already listed or already being scanned; a file is never scanned twice, so a
    // lookup here replaces a search through the growing list, and an include cycle ends.
    std::set<std::string> seen(list.begin(), list.end());
    // The files being scanned, outermost first, each with its includes still to
    // visit. A file is listed when all of its includes are, so they come before it. An explicit
    // stack rather than recursion, so that a long chain of includes cannot exhaust the stack.
    struct OpenFile {
        std::string path;
        std::vector<std::string> includes;
        std::size_t next = 0;
    };
    std::vector<OpenFile> open;
    seen.insert(path);
    open.push_back({path, _quotedSourceIncludes(path)});
    while (!open.empty()) {
        OpenFile& file = open.back();
        if (file.next == file.includes.size()) {
            std::string done = std::move(file.path);
            open.pop_back();
            if (!open.empty())
                list.push_back(std::move(done));  // the starting file is the caller's
            continue;
        }
        std::string included = std::move(file.includes[file.next++]);
        // A file seen but not yet listed is one whose scan is still open further down the stack:
        // it gets listed when that scan ends, after its own includes.
        if (!seen.insert(included).second) continue;
        std::vector<std::string> includes = _quotedSourceIncludes(included);
        open.push_back({std::move(included), std::move(includes)});
    }
}

std::vector<std::string> BmxCollector::_quotedSourceIncludes(const std::string& path) {
    std::vector<std::string> includes;
    if (path.empty()) return includes;  // a module without a main file name
    const std::string dir = ExtractDir(path);
    const std::string modDir = _modPath.empty() ? std::string() : RealPath(_modPath);
    TLexer lexer;
    lexer.InitWithSource(_loadFile(path));
    lexer.Run();  // a lexical error leaves the tokens read before it, which is all we need

    // Every Import and Include of the file counts, not only those of its prologue: sources are
    // also imported after other statements and between conditional lines (?Win32 ... ?). The two
    // words are keywords, so they name nothing else; in strings, comments and Rem blocks they
    // are part of tokens of other kinds.
    const int count = lexer.NumTokens();
    for (int i = 0; i < count; ++i) {
        const TokenKind kind = lexer.KindOf(i);
        if (kind != TokenKind::ImportKw && kind != TokenKind::IncludeKw) continue;
        const TokenRef next = lexer.GetToken(i + 1);
        if (!next || next->kind != TokenKind::StringLit) continue;  // a module name
        ++i;                                                        // past the string
        std::string name(next->ToString());
        std::erase(name, '"');
        // Only BlitzMax sources: C sources and headers, linker flags ("-lsetupapi") and header
        // globs ("include/*.h") are for the compiler's other tools.
        if (!isBlitzMaxSourceFile(name)) continue;
        std::string included = RealPath(dir + "/" + name);
        if (!modDir.empty() && !isInside(included, modDir)) {
            Warn(path + ": \"" + name + "\" lies outside the module directory " + modDir +
                 " and is not inspected");
            continue;
        }
        includes.push_back(std::move(included));
    }
    return includes;
}

std::string BmxCollector::_loadFile(const std::string& path) {
    return LoadText(path).value_or(std::string());
}

void BmxCollector::_collectDirectory(const std::string& path,
                                     const std::function<void(CollectedSource)>& found) {
    std::vector<std::string> unreadable;
    // The ignore patterns look only below the directory the user named: a project that itself
    // lives under a folder called tests or examples is still inspected.
    std::string root = RealPath(path);
    if (root.ends_with('/')) root.pop_back();
    std::vector<std::string> named = _namedDirectories;
    if (named.empty()) named.push_back(resolvedDirectory(path));
    // Each file goes out as the walk meets it, once the filters have kept it: what comes after
    // it can no longer change its place.
    _walk(path, &unreadable, [&](std::string file, std::optional<Platform::FileId> id) {
        if (!isBlitzMaxSourceFile(file) || _excluded(file, root)) return;
        std::string outside;
        if (!_listOnce(file, id, named, outside)) return;
        found({std::move(file), std::move(outside)});
    });
    for (std::string& entry : unreadable) {
        // The named directory itself is always reported; an entry below it is left out where a
        // file inside it would be, so that an ignored folder stays ignored. One reached again
        // (the same folder named twice) is reported once.
        const bool isRoot = entry == root || entry == root + "/";
        const std::vector<Exclusion> counts = _exclusions;
        const bool out = _excluded(entry + "/.bmx", root);
        _exclusions = counts;  // what could not be read counts against no pattern
        if ((isRoot || !out) && _listedWithoutIdentity.insert(entry).second)
            found({std::move(entry), {}});
    }
}

std::vector<BmxCollector::Exclusion> BmxCollector::defaultExclusions() {
    std::vector<Exclusion> exclusions;
    for (const char* pattern : IGNORE_PATTERNS)
        exclusions.push_back({pattern, "", 0});
    return exclusions;
}

BmxCollector& BmxCollector::setDefaultExcludes(bool on) {
    std::erase_if(_exclusions, [](const Exclusion& e) { return e.base.empty(); });
    if (on) {
        std::vector<Exclusion> all = defaultExclusions();
        all.insert(all.end(), _exclusions.begin(), _exclusions.end());
        _exclusions = std::move(all);
    }
    return *this;
}

BmxCollector& BmxCollector::addExclude(std::string pattern, std::string base) {
    while (base.size() > 1 && base.ends_with('/'))
        base.pop_back();
    if (base.empty()) base.assign(1, '/');  // not = "/": gcc 12 warns falsely there
    _exclusions.push_back({std::move(pattern), std::move(base), 0});
    return *this;
}

bool BmxCollector::_excludes(const Exclusion& exclusion, const std::string& full) {
    std::string_view pattern = exclusion.pattern;
    // An absolute pattern is matched against the full path.
    const std::string& base = IsAbsolutePath(std::string(pattern)) ? std::string() : exclusion.base;
    const std::string prefix = base.ends_with('/') ? base : base + "/";
    if (!base.empty() && !full.starts_with(prefix)) return false;
    const std::string_view relative =
        base.empty() ? std::string_view(full) : std::string_view(full).substr(prefix.size());
    while (pattern.starts_with("./"))
        pattern.remove_prefix(2);
    while (pattern.size() > 1 && pattern.ends_with('/'))
        pattern.remove_suffix(1);
    const bool anyFolder = pattern.find('/') == std::string_view::npos;
    // The path itself, then each folder it lies in: "old" and "old/*" both leave out old/a.bmx.
    for (std::size_t end = relative.size(); end != std::string_view::npos && end > 0;
         end = relative.rfind('/', end - 1)) {
        const std::string_view head = relative.substr(0, end);
        if (WildcardMatch(head, pattern)) return true;
        if (anyFolder) {
            const std::size_t slash = head.rfind('/');
            const std::string_view name =
                slash == std::string_view::npos ? head : head.substr(slash + 1);
            if (WildcardMatch(name, pattern)) return true;
        }
        if (end == 0) break;
    }
    return false;
}

bool BmxCollector::_excluded(const std::string& file, const std::string& root) {
    // The built-in patterns look only below the directory the user named.
    const bool inside = file.size() > root.size() && file.starts_with(root);
    const std::string_view below =
        inside ? std::string_view(file).substr(root.size()) : std::string_view(file);
    for (Exclusion& exclusion : _exclusions) {
        const bool out = exclusion.base.empty() ? WildcardMatch(below, exclusion.pattern)
                                                : _excludes(exclusion, file);
        if (!out) continue;
        ++exclusion.excluded;
        return true;
    }
    return false;
}

bool BmxCollector::_listOnce(const std::string& file, std::optional<Platform::FileId> id,
                             const std::vector<std::string>& named, std::string& outside) {
    // One file under several names (links in one folder, hard links) is inspected and fixed
    // once, under the first name the walk met; two fixes of it would race. A file whose
    // identity cannot be told is listed once under each name.
    if (!id) id = Platform::Identity(FixPath(file));
    if (id ? !_listedFiles.insert(*id).second : !_listedWithoutIdentity.insert(file).second)
        return false;
    const auto linked = _linkedFiles.find(file);
    if (linked != _linkedFiles.end() &&
        std::none_of(named.begin(), named.end(), [&](const std::string& directory) {
            return isInside(linked->second, directory);
        })) {
        _linksOutside[file] = linked->second;
        outside = linked->second;
    }
    return true;
}

struct BmxCollector::DirectoryWalk {
    std::set<Platform::FileId> walked;  // every real directory entered so far
    std::vector<std::string>* unreadable = nullptr;
    const std::function<void(std::string, std::optional<Platform::FileId>)>* found = nullptr;
    std::map<std::uint64_t, bool> listingGivesIdentity;  // by device, as far as asked
    std::string root;  // the walked directory with its links resolved
    bool rootInKernelFileSystem = false;
};

void BmxCollector::getAllFilesInDirectory(std::vector<std::string>& list, const std::string& path,
                                          std::vector<std::string>* unreadable) {
    _walk(path, unreadable, [&list](std::string file, std::optional<Platform::FileId>) {
        list.push_back(std::move(file));
    });
}

void BmxCollector::_walk(
    const std::string& path, std::vector<std::string>* unreadable,
    const std::function<void(std::string, std::optional<Platform::FileId>)>& found) {
    DirectoryWalk walk;
    walk.found = &found;
    walk.unreadable = unreadable;
    const std::string start = FixPath(path);
    walk.root = Platform::ResolvedPath(start);
    if (walk.root.empty()) walk.root = RealPath(start);
    walk.rootInKernelFileSystem = Platform::IsKernelFileSystem(walk.root);
    _walkDirectory(path, walk.root, walk);
}

void BmxCollector::_walkDirectory(const std::string& path, const std::string& resolved,
                                  DirectoryWalk& walk) {
    // Each real directory is walked once, however many links lead to it: links back into the
    // walk would make it endless, and a lattice of links would list the same files over and
    // over (a chain of n folders each linking twice to the next lists its file 2^n times).
    // The listing comes first and gives the identity with it: one call fewer per folder than
    // asking for it by name, and only a folder reached again is listed in vain.
    bool unlisted = false;
    std::optional<Platform::FileId> id;
    const std::vector<Platform::DirectoryEntry> entries =
        Platform::ListDirectoryEntries(FixPath(path), &unlisted, &id);
    if (id && !walk.walked.insert(*id).second) return;
    if (unlisted && walk.unreadable) walk.unreadable->push_back(RealPath(path));
    // A regular file the listing names is on the directory's device (only a directory can be
    // a mount point), so the listing's inode and that device identify it without a stat, where
    // the file system keeps them the same as a stat's.
    bool listingGivesIdentity = false;
    if (id) {
        const auto known = walk.listingGivesIdentity.find(id->device);
        listingGivesIdentity =
            known != walk.listingGivesIdentity.end()
                ? known->second
                : walk.listingGivesIdentity
                      .emplace(id->device, Platform::ListingGivesIdentity(FixPath(path)))
                      .first->second;
    }
    // The folder in full form, each entry's path built on it: a plain name (no separator, not
    // "." or "..") adds one segment, which is what RealPath of the joined text would give.
    std::string folder = RealPath(path);
    if (!folder.ends_with('/')) folder += '/';
    std::string inside = RealPath(resolved);
    if (!inside.ends_with('/')) inside += '/';
    for (const Platform::DirectoryEntry& entry : entries) {
        const std::string& name = entry.name;
        if (name.empty() || name == "." || name == "..") continue;
        const bool plain = name.find_first_of("/\\") == std::string::npos;
        std::string full = plain ? folder + name : RealPath(path + "/" + name);
        if (Platform::IsPathTooLong(full)) {
            // Neither read nor walked: a folder or a BlitzMax file there is reported, since what
            // it holds goes uninspected; anything else is passed over as it would be anyway.
            const int type = Platform::EntryType(FixPath(path), name);
            if (walk.unreadable &&
                (type == FILETYPE_DIR || (type == FILETYPE_FILE && isBlitzMaxSourceFile(name))))
                walk.unreadable->push_back(std::move(full));
            continue;
        }
        // A file or folder the listing names as such is no link and needs neither a stat nor
        // an lstat; FileType has the last word on a path with "<" or ">".
        const bool known =
            entry.type != FILETYPE_NONE && full.find_first_of("<>") == std::string::npos;
        const int type = known ? entry.type : FileType(full);
        const bool link = !known && Platform::IsLink(full);
        if (type == FILETYPE_DIR) {
            std::string target = link    ? Platform::ResolvedPath(full)
                                 : plain ? inside + name
                                         : RealPath(resolved + "/" + name);
            if (_leavesTheWalk(target, walk)) continue;
            _walkDirectory(full, target, walk);
        } else if (type == FILETYPE_FILE || Platform::FileType(full) != FILETYPE_NONE) {
            // Where the file really is, when a link led to it or to a folder on its way.
            std::string real = link ? Platform::ResolvedPath(full) : resolved + "/" + name;
            if (real != full) _linkedFiles[full] = std::move(real);
            std::optional<Platform::FileId> fileId;
            if (known && listingGivesIdentity && entry.type == FILETYPE_FILE && entry.index != 0)
                fileId = Platform::FileId{id->device, entry.index};
            (*walk.found)(std::move(full), fileId);
        }
        // Otherwise nothing readable is there: a dangling link (an editor's lock file such as
        // .#main.bmx), a pipe, a socket or a device. Listed, it would end the whole run as a file
        // that cannot be opened. A name with "<" or ">" has no file type of its own, so the file
        // system decides for it.
    }
}

bool BmxCollector::_leavesTheWalk(const std::string& target, const DirectoryWalk& walk) {
    if (target.empty()) return true;  // vanished while being walked
    // /proc, /sys and /dev never end or change as they are read; a link into them (or to "/")
    // must not take the walk there.
    if (!walk.rootInKernelFileSystem && Platform::IsKernelFileSystem(target)) return true;
    // A link to the walked directory or one above it leads back into the walk: everything
    // beside the walked directory would be walked too (a link to "/" walks the whole disk).
    const std::string above = target.ends_with('/') ? target : target + "/";
    return walk.root == target || walk.root.starts_with(above);
}

bool BmxCollector::isModule(const std::string& path) {
    // A file that exists is inspected whatever its name says (Main.BMX).
    return !isBlitzMaxSourceFile(path) && !isDirectory(path) && FileType(path) != FILETYPE_FILE;
}

bool BmxCollector::isDirectory(const std::string& path) {
    return FileType(path) == FILETYPE_DIR;
}

std::string BmxCollector::convertToFullPath(const std::string& path) {
    if (!path.ends_with(".bmx")) return path;
    std::string full = RealPath(path);
    if (full == path) return path;
    // An absolute path is only normalised; joining it under the launch directory would name a
    // different file.
    if (IsAbsolutePath(path)) return full;
    return RealPath(ProcessPaths::launchDirectory() + "/" + path);
}

bool BmxCollector::isBlitzMaxSourceFile(const std::string& path) {
    return ExtractExt(path) == "bmx";
}

bool BmxCollector::isBlitzMaxFile(const std::string& text) {
    for (const char* pattern : IGNORE_PATTERNS)
        if (WildcardMatch(text, pattern)) return false;
    return ExtractExt(text) == "bmx";
}
