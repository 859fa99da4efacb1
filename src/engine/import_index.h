// The names that the imports of inspected files declare, read from the module directory once per
// run and shared by every thread. A file imports what the compiler gives it: brl.blitz always;
// without a `Framework` (or `Module`) line every module of brl.mod and pub.mod as well; each
// `Import a.b` (the file <dir>/a.mod/b.mod/b.bmx) and `Import "file.bmx"`; and, transitively,
// what those import and include, since the compiler looks a name up through every module the
// imports reach. Each file is read, scanned and parsed on its own the first time any asks for it.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/once_per_key.h"
#include "semantic/imported_names.h"
#include "semantic/module_facts.h"
#include "syntax/syntax_tree.h"

class ModuleIndex;
class TLexer;

class ImportIndex {
  public:
    // `moduleDirectory` holds brl.mod, pub.mod and the other module folders.
    explicit ImportIndex(std::string moduleDirectory);
    // With `modules`, a file read here hands its scan and parse to `modules` to keep for the
    // file's own inspection (when it keeps parses and has room).
    void setModuleIndex(ModuleIndex* modules) { _index = modules; }

    // What the imports of the inspected file at real path `path` (tokens `lexer`, tree `tree`)
    // declare. Its own Imports and Includes, and the files they reach, are read the first time
    // the answer is asked for, by the one thread that uses it, while `lexer` and `tree` live.
    std::shared_ptr<const semantic::ImportedNames> importsOf(const std::string& path,
                                                             const TLexer& lexer,
                                                             const syntax::SyntaxTree& tree);
    // Lets go of what is known of `path` and of every set of names made with it (an editor's
    // file that changed).
    void forget(const std::string& path);

    // What one file gives its importers: the names it declares where they see them, and the
    // real paths of the files it includes and imports (module files among them).
    struct FileNames {
        bool read = false;  // found, read, scanned and parsed
        std::vector<std::string> names;
        std::vector<std::string> next;
    };
    // The real path of module `name` (`brl.linkedlist`, letter case ignored): its main file.
    std::string modulePath(std::string_view name) const;
    // The main files of every module of brl.mod and pub.mod, read once.
    const std::vector<std::string>& allModules();
    // The files the file with tokens `lexer` and tree `tree` at real path `path` includes and
    // imports (its `next`), and whether it names a Framework or is a module itself.
    std::vector<std::string> referencesOf(const std::string& path, const TLexer& lexer,
                                          const syntax::SyntaxTree& tree, bool& framework) const;

    // The names declared by every file reached from `roots` (sorted, each once), and whether
    // each was read; the files of `beneath` (may be null) are passed over, as a set of names
    // asked beside it holds theirs. Most files import what others do (brl.blitz and every brl
    // and pub module), so the set of those is made once and a file's own imports on top of it.
    struct Closure {
        bool complete = true;
        semantic::KeySet names;
        semantic::KeySet files;  // the real paths reached
        std::string key;         // what it is cached by
    };
    std::shared_ptr<const Closure> closureOf(const std::vector<std::string>& roots,
                                             std::shared_ptr<const Closure> beneath = nullptr);

    // Whether a BlitzMax file in the folder of the file at real path `path`, or in the folder
    // above, names it in an Include (or an Import): then it is a part of another file, whose
    // names it sees, and what it reads may be declared there.
    bool includedBeside(const std::string& path);

  private:
    // The real paths the Include and Import lines of the BlitzMax files of `folder` name; null
    // when one of them cannot be told (it may name any file).
    std::shared_ptr<const std::unordered_set<std::string>> namedIn(const std::string& folder);
    // Made outside any other lock, so that threads wanting other folders do not wait.
    OncePerKey<std::shared_ptr<const std::unordered_set<std::string>>> _folders;

    std::shared_ptr<const FileNames> fileNames(const std::string& path);
    std::shared_ptr<const FileNames> makeFileNames(const std::string& path) const;

    std::string _directory;
    std::once_flag _modulesListed;
    std::vector<std::string> _modules;
    ModuleIndex* _index = nullptr;  // where a file read hands its parse
    OncePerKey<std::shared_ptr<const FileNames>> _files;
    OncePerKey<std::shared_ptr<const Closure>> _closures;  // by joined roots
};
