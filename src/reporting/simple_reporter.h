// The console reporter ("simple"): one progress mark per file while the scan runs, then every
// offense with its file name, position, message, source excerpt and a caret mark, then a summary.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base_reporter.h"
#include "reporting/listing_store.h"

class SimpleReporter : public BaseReporter {
  public:
    int _scannedFileCount = 0;

    int beforeScan(const std::vector<std::string>& files) override;
    int afterScan() override;
    int afterFileScan(const std::string& path) override;

    std::string listFile(std::vector<std::unique_ptr<Offense>>& offenses) const override;
    void addListedFile(const std::string& path, std::string text, std::size_t count,
                       std::size_t uncorrected) override;

    virtual int _displayOffenses();
    // A plain line (no markup).
    virtual int write(std::string_view text);
    // The caret row: `length` carets whose first stands under `column` (counted from 1) of the
    // excerpt as printed; carets left of the first column are cut off. Where the excerpt holds a
    // tab before the carets the row holds a tab too, so that the carets stand under the marked
    // text however wide the terminal shows a tab; on a terminal a control byte shown escaped
    // takes the width of its escaped form.
    virtual int _highlightLocation(int column, int length, std::string_view excerpt = {});
    // Every "%d" replaced by `count`; an "s" appended unless count is 1.
    virtual std::string _pluralize(std::string_view text, int count);

    // Ascending by line: -1, 0 or 1.
    static int SortOffenseByLineNumber(const Offense& a, const Offense& b);

  protected:
    // Only plain text to standard output can be made ahead, and only by this reporter itself:
    // a reporter derived from it may show offenses its own way.
    bool canListFiles() const override;

  private:
    struct ListedFile {
        std::string path;
        ListingStore::Piece text;
    };
    ListingStore _listing;
    std::vector<ListedFile> _listedFiles;  // in delivery order
};
