// The BlitzMax collector. Each input becomes source paths: a module name (brl.linkedlist) becomes
// the module's main file and, depth first, the .bmx files its statements include or import by
// quoted name; a directory becomes every .bmx file below it that no ignore pattern excludes;
// anything else is listed as a full path. Collection never fails on a missing or unreadable file;
// the only error is a module input while no module directory is configured.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "collect/base_collector.h"
#include "platform/platform.h"

class BmxCollector : public BaseCollector {
  public:
    // Full paths matching one of these, tested in this order, are left out of a directory scan.
    static constexpr const char* IGNORE_PATTERNS[] = {"*/tests/*", "*/test/*", "*/examples/*",
                                                      "*/Copy of*"};
    static constexpr const char* MOD_PATH_NOT_SET_MESSAGE =
        "Cannot scan module - mod_path is not set for this platform";

    std::string _modPath;  // the module directory; "" until setModPath

    // A pattern that leaves files out of a directory scan, and how many it left out.
    struct Exclusion {
        std::string pattern;  // as written: "tests", "old/*.bmx", "*/Copy of*"
        std::string base;     // the folder a user pattern is taken against; "" for a built-in one
        int excluded = 0;     // files this pattern left out, the first that matched
    };

    // Whether the built-in IGNORE_PATTERNS apply (they do unless switched off).
    BmxCollector& setDefaultExcludes(bool on);
    // Leaves out of directory scans the BlitzMax files whose path relative to `base` matches the
    // pattern (WildcardMatch, "*" crossing "/"), or one of whose folders does, or, for a pattern
    // without "/", whose name or a folder's name does. A file named as an input is always kept.
    BmxCollector& addExclude(std::string pattern, std::string base);
    // Every pattern in force, the built-in ones first, with what each left out in the last
    // collection.
    const std::vector<Exclusion>& exclusions() const { return _exclusions; }

    // The base setters again, typed so that chains can go on with setModPath.
    BmxCollector& setFiles(std::vector<std::string> files) override;
    BmxCollector& setRoot(std::string root) override;
    BmxCollector& addPath(std::string path) override;

    // One source as the collection hands it out: its path, and, for a file that a directory
    // walk reached through a link and that lies outside every directory named as an input,
    // where it really is (else "").
    struct CollectedSource {
        std::string path;
        std::string outsideLink;
    };

    // Every input expanded in order. Throws ApplicationConfigurationException for a module input
    // while the module directory is "".
    std::vector<std::string> getSources() override;
    // The sources of getSources, in the same order, each handed to `found` as soon as the walk
    // has met it and kept it, so that work on the first files can start while later ones are
    // still being looked for. What the walk leaves out (exclusions, a file met again under
    // another name) is decided as it goes; the exclusion counts and linksOutside are complete
    // when this returns. Throws as getSources does, possibly after handing out some sources.
    void collect(const std::function<void(CollectedSource)>& found);
    // Whether no path can come out of a collection twice: every input is a directory, and the
    // walks list each file once. A file named twice, or one named and also walked, comes twice.
    bool listsEachPathOnce();
    // The sources of the last getSources that a directory walk reached through a link, and whose
    // file lies outside every directory named as an input: each with where it really is. They
    // are inspected, but a fix must not write them (a cloned tree may hold a link to any file).
    const std::map<std::string, std::string>& linksOutside() const { return _linksOutside; }
    // The root path; "" when none was set.
    std::string getRootPath() override;

    virtual BmxCollector& setModPath(std::string path);

    // Full form of modPath + "/" + the name with each "." made ".mod/" + ".mod/":
    // brl.linkedlist gives <modPath>/brl.mod/linkedlist.mod.
    virtual std::string getModulePath(const std::string& name);
    // The module's main file, <module path>/<second piece>.bmx; "" unless the name has exactly
    // two "."-separated pieces.
    virtual std::string getModuleFilePath(const std::string& name);
    // getModulePath(name) is an existing directory.
    virtual bool moduleExists(const std::string& name);
    // The main file, then every file it includes (getAllIncludedFiles).
    virtual std::vector<std::string> getModuleSources(const std::string& name);
    // Appends the .bmx files that the statements of `path` include or import by quoted name,
    // each after its own includes and each only when not yet in the list. A cycle is cut by
    // never scanning a file twice; an unreadable file has no includes. A path that resolves
    // outside the module directory is not followed; a warning names the including file.
    virtual void getAllIncludedFiles(std::vector<std::string>& list, const std::string& path);
    // The file's text, each line followed by "\n"; "" when it cannot be read.
    virtual std::string _loadFile(const std::string& path);
    // Appends every file below the directory, depth first, entries in ascending byte order.
    // Entries with nothing readable behind them (dangling links, pipes, devices) are passed over.
    // Links are followed, but each real directory is walked once, and never a link that leads
    // to the walked directory or above it, or into /proc, /sys or /dev. A directory that cannot
    // be listed and a path too long to open go to `unreadable` when given.
    virtual void getAllFilesInDirectory(std::vector<std::string>& list, const std::string& path,
                                        std::vector<std::string>* unreadable = nullptr);
    // Not a .bmx file name, not an existing directory and not an existing file.
    virtual bool isModule(const std::string& path);
    virtual bool isDirectory(const std::string& path);
    // A path ending in ".bmx" that is not in full form becomes one: a relative path is taken
    // against the launch directory, an absolute one is normalised. Anything else is unchanged.
    virtual std::string convertToFullPath(const std::string& path);
    // The extension is exactly "bmx" (letter case matters).
    virtual bool isBlitzMaxSourceFile(const std::string& path);
    // Extension "bmx" and no ignore pattern matching the text.
    static bool isBlitzMaxFile(const std::string& text);
    static bool isBlitzMaxFile(const Object& object) { return isBlitzMaxFile(object.toString()); }

  private:
    // Hands out one input's sources: a module that exists gives its sources, a directory its
    // BlitzMax files, anything else the path after convertToFullPath.
    void _collectInput(const std::string& path, const std::function<void(CollectedSource)>& found);
    // Hands out the BlitzMax files (isBlitzMaxFile) below a directory in walk order, each as it
    // is met, then the paths below it that could not be read (no ignore pattern matching them),
    // so that the inspection reports each as a file it cannot read instead of passing over what
    // lies there.
    void _collectDirectory(const std::string& path,
                           const std::function<void(CollectedSource)>& found);
    // Whether a file of a walk is listed: not already listed under another name (its identity
    // `id` where the walk knows it, else asked of the system). Notes in
    // `outside` (and linksOutside) where it really is when a link leads out of the `named`
    // directories.
    bool _listOnce(const std::string& file, std::optional<Platform::FileId> id,
                   const std::vector<std::string>& named, std::string& outside);
    // A directory's absolute path with its links resolved.
    static std::string resolvedDirectory(const std::string& path);

    std::set<Platform::FileId> _listedFiles;           // every file a walk listed
    std::set<std::string> _listedWithoutIdentity;      // the same, for those of no identity
    std::map<std::string, std::string> _linkedFiles;   // walked path -> real path, where differ
    std::map<std::string, std::string> _linksOutside;  // see linksOutside
    std::vector<std::string> _namedDirectories;        // the input directories, resolved

    // Whether a user pattern leaves out the file at `full`.
    static bool _excludes(const Exclusion& exclusion, const std::string& full);
    // Whether a pattern leaves the file out of a directory scan below `root`; the first that
    // does counts it.
    bool _excluded(const std::string& file, const std::string& root);

    std::vector<Exclusion> _exclusions = defaultExclusions();
    static std::vector<Exclusion> defaultExclusions();

    // The full paths of the BlitzMax sources that the statements of `path` import or include by
    // quoted name, in order; none for an unreadable file. A path that leaves the module directory
    // is warned about and left out.
    std::vector<std::string> _quotedSourceIncludes(const std::string& path);
    struct DirectoryWalk;
    // getAllFilesInDirectory, handing each file to `found` as it is met, with its identity
    // where the listing gave it.
    void _walk(const std::string& path, std::vector<std::string>* unreadable,
               const std::function<void(std::string, std::optional<Platform::FileId>)>& found);
    // Walks `path`, whose location with links resolved is `resolved`.
    void _walkDirectory(const std::string& path, const std::string& resolved, DirectoryWalk& walk);
    // Whether a directory (its links resolved) must not be entered.
    static bool _leavesTheWalk(const std::string& target, const DirectoryWalk& walk);
};
