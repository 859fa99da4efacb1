// The console reporter ("simple"): one progress mark per file while the scan runs, then every
// offense with its file name, position, message, source excerpt and a caret mark, then a summary.
// Each file's part of the listing is made on the thread that inspected it and kept as text until
// the scan is over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base_reporter.h"
#include "reporting/listing_store.h"

class SimpleReporter : public BaseReporter {
  public:
    int _scannedFileCount = 0;

    void prepareScan() override;
    void beforeScan(const std::vector<std::string>& files) override;
    std::string renderFile(const FileReport& file) const override;
    void addFile(FileReport& file, std::string rendered) override;
    void afterScan(const RunResult& result) override;

    // The listing of every file, in the order of their paths.
    virtual void _displayOffenses();
    // A plain line (no markup).
    virtual void write(std::string_view text);
    // The caret row: `length` carets whose first stands under `column` (counted from 1) of the
    // excerpt as printed; carets left of the first column are cut off. Where the excerpt holds a
    // tab before the carets the row holds a tab too, so that the carets stand under the marked
    // text however wide the terminal shows a tab; on a terminal a control byte shown escaped
    // takes the width of its escaped form.
    virtual void _highlightLocation(int column, int length, std::string_view excerpt = {});
    // Every "%d" replaced by `count`; an "s" appended unless count is 1.
    virtual std::string _pluralize(std::string_view text, int count);

    // Ascending by line: -1, 0 or 1.
    static int SortOffenseByLineNumber(const Offense& a, const Offense& b);

  private:
    struct ListedFile {
        std::size_t rank;
        ListingStore::Piece text;
    };
    // Set before the scan: whether the output is a terminal (control bytes shown escaped) and
    // whether it reads markup (colours); neither changes during the scan.
    bool _terminal = false;
    bool _markup = false;
    bool _prepared = false;
    ListingStore _listing;
    std::vector<ListedFile> _listedFiles;  // in delivery order
};
