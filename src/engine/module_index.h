// The facts of the files that inspected files Include or Import, made once per run and shared by
// every thread: each file is read, scanned, parsed and modelled on its own the first time any
// file asks for it, so what it gives is the same whichever file asked first and however many
// threads run. Include and Import paths are taken as the compiler takes them: relative to the
// folder of the file that names them.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "semantic/module_facts.h"

namespace semantic {
class Analysis;
}

class ModuleIndex : public semantic::FactsSource {
  public:
    // The facts of the file at real path `path`; null when it cannot be read or does not scan
    // and parse. Safe to call from several threads; a file is made once even when two ask at once.
    std::shared_ptr<const semantic::FileFacts> factsOf(const std::string& path) override;
    std::shared_ptr<const semantic::FileFacts> typesOf(const std::string& path) override;
    std::shared_ptr<const semantic::FileOutline> outlineOf(const std::string& path) override;
    // Lets go of what is known of `path`, so that the next ask reads it again (an editor's file
    // that changed).
    void forget(const std::string& path);

    // The module of the inspected file at real path `path` with tokens `lexer` and tree `tree`;
    // null when it names no file to Include or Import (nothing beyond the file is known).
    std::shared_ptr<const semantic::ModuleFacts> moduleOf(const std::string& path,
                                                          const TLexer& lexer,
                                                          const syntax::SyntaxTree& tree);

    // Takes the facts of the file at real path `path` from its inspection, `analysis`, which was
    // made from the file as read from disk and without a module: exactly what the first ask for
    // it would make, so it need not be read again. Kept only for a file without a header (no
    // Strict, Framework or Import), the kind another file Includes; ignored when the file is
    // known already.
    void offer(const std::string& path, const semantic::Analysis& analysis);

    // The real path an Include or Import of `written` in the file at real path `from` names.
    static std::string Resolve(const std::string& from, const std::string& written);

  private:
    struct Entry {
        std::once_flag made;
        std::shared_ptr<const semantic::FileFacts> facts;
    };
    using Entries = std::unordered_map<std::string, std::shared_ptr<Entry>>;
    std::shared_ptr<const semantic::FileFacts> find(Entries& entries, const std::string& path,
                                                    bool full);
    static std::shared_ptr<const semantic::FileFacts> make(const std::string& path, bool full);

    struct OutlineEntry {
        std::once_flag made;
        std::shared_ptr<const semantic::FileOutline> outline;
    };
    static std::shared_ptr<const semantic::FileOutline> makeOutline(const std::string& path);

    std::mutex _mutex;
    Entries _entries;  // the whole facts
    Entries _types;    // the facts without uses and throwing functions
    std::unordered_map<std::string, std::shared_ptr<OutlineEntry>> _outlines;
};
