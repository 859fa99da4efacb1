// The facts of the files that inspected files Include or Import, made once per run and shared by
// every thread: each file is read, scanned, parsed and modelled on its own the first time any
// file asks for it, so what it gives is the same whichever file asked first and however many
// threads run. Include and Import paths are taken as the compiler takes them: relative to the
// folder of the file that names them.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/once_per_key.h"
#include "lexer/t_lexer.h"
#include "semantic/analysis.h"
#include "semantic/module_facts.h"
#include "syntax/syntax_tree.h"

// A file's text with the tokens and the tree its scan and parse made (the tokens lie in `text`),
// and, for a file whose whole facts were made, its analysis alone (no module, no imports): what
// its own inspection makes when it includes and imports nothing.
struct ParsedFile {
    std::string text;
    TLexer lexer;
    syntax::SyntaxTree tree;
    std::unique_ptr<semantic::Analysis> alone;  // of `lexer` and `tree`; may be null
};

class ModuleIndex : public semantic::FactsSource {
  public:
    // The facts of the file at real path `path`; null when it cannot be read or does not scan
    // and parse. Safe to call from several threads; a file is made once even when two ask at once.
    std::shared_ptr<const semantic::FileFacts> factsOf(const std::string& path) override;
    std::shared_ptr<const semantic::FileFacts> typesOf(const std::string& path) override;
    // From its facts when they are made; from its scan and parse when the run has not
    // inspected it yet and has room to keep them for that inspection; else from its words.
    std::shared_ptr<const semantic::FileOutline> outlineOf(const std::string& path) override;
    // Read and scanned again when first asked for (by a lookup of a Private name, seldom).
    std::shared_ptr<const semantic::KeySet> usesOf(const std::string& path) override;
    // Lets go of what is known of `path`, so that the next ask reads it again (an editor's file
    // that changed).
    void forget(const std::string& path);

    // The module of the inspected file at real path `path` with tokens `lexer` and tree `tree`;
    // null when it names no file to Include or Import (nothing beyond the file is known).
    // `references`, when given, gets the real paths it Includes and Imports (for recordOutline).
    std::shared_ptr<const semantic::ModuleFacts> moduleOf(
        const std::string& path, const TLexer& lexer, const syntax::SyntaxTree& tree,
        std::vector<std::string>* references = nullptr);
    // Takes the outline of the file at real path `path` from its inspection as read from disk:
    // the types of `model` and the real paths it names, `references` (as moduleOf gave them).
    // Exactly what its facts would hold, so a later lookup need not read its words. Kept only
    // while parses are kept (a run over files on disk, no fixes) and up to kRecordedBytes of
    // paths and names for all files; ignored when its outline is known already.
    void recordOutline(const std::string& path, const std::vector<std::string>& references,
                       const semantic::Model& model);
    static constexpr std::size_t kRecordedBytes = std::size_t(1) << 20;

    // Takes the facts of the file at real path `path` from its inspection, `analysis`, which was
    // made from the file as read from disk and without a module: exactly what the first ask for
    // it would make, so it need not be read again. Kept only for a file without a header (no
    // Strict, Framework or Import), the kind another file Includes, of `size` bytes of text at
    // most kOfferedFileBytes and kOfferedBytes for all of them (so that what is kept stays
    // small: 2 MiB of them keeps every part the corpus's includers ask for, and a run over many
    // copies of it gains nothing from keeping each copy's); ignored when the file is known
    // already.
    void offer(const std::string& path, const semantic::Analysis& analysis, std::size_t size);
    static constexpr std::size_t kOfferedFileBytes = std::size_t(1) << 20;
    static constexpr std::size_t kOfferedBytes = std::size_t(2) << 20;

    // With `keeps`, a file read for its facts keeps its tokens and tree until takeParsed() asks
    // for them (up to kParsedBytes of text at once), so that a run that inspects the file later
    // does not scan and parse it again. Off by default: only a run over files on disk wants it.
    void setKeepsParsed(bool keeps);
    static constexpr std::size_t kParsedBytes = std::size_t(1) << 20;
    // The tokens and tree of the file at real path `path` as kept, when its text was `text`
    // (else null); they are let go of either way.
    std::unique_ptr<ParsedFile> takeParsed(const std::string& path, std::string_view text);
    // Keeps the scan and parse of the file at real path `path`, made elsewhere from the text as
    // read from disk, for takeParsed (unless parses are not kept, or there is no room).
    void keepParsed(const std::string& path, std::unique_ptr<ParsedFile> parsed);

    // The real path an Include or Import of `written` in the file at real path `from` names.
    static std::string Resolve(const std::string& from, const std::string& written);

  private:
    struct Entry {
        std::once_flag made;
        std::shared_ptr<const semantic::FileFacts> facts;
        std::atomic<bool> ready = false;  // `facts` is set
    };
    using Entries = std::unordered_map<std::string, std::shared_ptr<Entry>>;
    std::shared_ptr<const semantic::FileFacts> find(Entries& entries, const std::string& path,
                                                    bool full);
    std::shared_ptr<const semantic::FileFacts> make(const std::string& path, bool full);
    // The facts of `path` made so far (whole ones first), null when they could not be made;
    // none when not made yet.
    std::optional<std::shared_ptr<const semantic::FileFacts>> made(const std::string& path);

    std::shared_ptr<const semantic::FileOutline> makeOutline(const std::string& path);
    // Whether the parse of `path`, of `size` bytes of text, would be kept: parses are kept, the
    // file is not inspected yet and there is room.
    bool keepsParsedOf(const std::string& path, std::size_t size);
    // The parse kept for `path`, taken out of the keeping (null when none is).
    std::unique_ptr<ParsedFile> takeKept(const std::string& path);

    static std::shared_ptr<const semantic::KeySet> makeUses(const std::string& path);

    std::mutex _mutex;
    Entries _entries;  // the whole facts
    Entries _types;    // the facts without the throwing functions
    OncePerKey<std::shared_ptr<const semantic::FileOutline>> _outlines;
    OncePerKey<std::shared_ptr<const semantic::KeySet>> _uses;
    bool _keepsParsed = false;
    std::unordered_map<std::string, std::unique_ptr<ParsedFile>> _parsed;
    // The paths takeParsed was asked for, by their hashes (a path whose hash another path has
    // only costs more to outline, and its parse is not kept): an open table, at most half
    // full, 0 for none.
    std::vector<std::size_t> _inspected;
    std::size_t _inspectedCount = 0;
    bool inspected(const std::string& path) const;
    std::size_t _parsedBytes = 0;   // the size of the texts in _parsed
    std::size_t _offeredBytes = 0;  // the size of the texts whose facts were taken by offer()
    // The outlines recordOutline took, one after another: the path, the references and the
    // type names, each as its length (4 bytes) and its bytes, the two lists led by their
    // counts. In one string, as most are never asked for and every inspected file gives one.
    std::string _recorded;
    // Where each lies in _recorded, by the hash of its path: an open table, at most half full,
    // of (hash, offset); hash 0 for none.
    std::vector<std::pair<std::size_t, std::size_t>> _recordedAt;
    std::size_t _recordedCount = 0;
    // The outline recordOutline took for `path`, null when none (called under _mutex).
    std::shared_ptr<const semantic::FileOutline> recordedOutline(const std::string& path) const;
};
