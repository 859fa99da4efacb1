// The base of every reporter: it receives the offenses, keeps them in the order received and
// grouped by file path, and offers the hooks through which the runner reports progress.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/object.h"
#include "engine/offense.h"

class BaseReporter : public Object {
  public:
    virtual bool hidesBanner() const { return false; }
    // Set when the run fixes files, so the listing can tell what was corrected.
    void setCorrecting(bool correcting) { _correcting = correcting; }
    bool correcting() const { return _correcting; }
    // The offenses received that no fix corrected.
    std::size_t uncorrectedCount() const;
    bool fileHasOffenses(const std::string& path) const {
        return _fileOffenses.count(path) != 0 || (_listedAny && path == _lastListed);
    }

    virtual int beforeScan(const std::vector<std::string>& files);
    virtual int afterScan();
    virtual int beforeFileScan(const std::string& path);
    virtual int afterFileScan(const std::string& path);

    // Takes the offense and files it under its own file's path; in a counting reporter it only
    // counts it.
    virtual int addOffense(std::unique_ptr<Offense> offense);

    // A counting reporter keeps no offense, only the number of those no fix corrected
    // (uncorrectedCount): for a run whose result is its exit status alone (--silent), which
    // needs no listing.
    void setCountOnly(bool countOnly) { _countOnly = countOnly; }
    bool countsOnly() const { return _countOnly; }
    // Counts offenses a counting reporter was not handed one by one (a worker thread counted
    // them where it found them).
    void addCountedOffenses(std::size_t uncorrected) { _countedOffenses += uncorrected; }

    // A reporter may turn each file's offenses into its finished part of the listing on the
    // thread that found them, so that the delivering thread only files text and the offenses are
    // freed where they were made. The run allows it (setListsOnWorkers) when nothing after the
    // scan needs the offense objects; the reporter then says whether it can (listsFiles).
    void setListsOnWorkers(bool allowed) { _listsOnWorkers = allowed; }
    bool listsFiles() const { return _listsOnWorkers && !_countOnly && canListFiles(); }
    // One file's part of the listing, its offenses (all of one file) in the order found; runs on
    // any thread, so it must read nothing that changes during the scan.
    virtual std::string listFile(std::vector<std::unique_ptr<Offense>>& offenses) const;
    // Files a listed file's text under its full path; `count` offenses, `uncorrected` of them
    // not corrected by a fix. Called on the delivering thread, in delivery order.
    virtual void addListedFile(const std::string& path, std::string text, std::size_t count,
                               std::size_t uncorrected);

    // Whether the reporter lists the offenses the filters withheld (suppressed or covered by the
    // baseline), marked as such; they count nowhere.
    virtual bool listsWithheld() const { return false; }
    void addWithheldOffense(std::unique_ptr<Offense> offense);
    // The withheld offenses by file path, each list in received order.
    const std::map<std::string, std::vector<Offense*>>& withheldOffenses() const {
        return _withheldByFile;
    }

    // Every offense, in the order received.
    const std::vector<std::unique_ptr<Offense>>& offenses() const { return _reportedOffenses; }
    std::size_t offenseCount() const { return _reportedOffenses.size(); }
    // The offenses by file path (exact byte order of the paths), each list in received order.
    const std::map<std::string, std::vector<Offense*>>& fileOffenses() const {
        return _fileOffenses;
    }

    // How many offenses a baseline left out; none when the run uses no baseline. The baseline
    // sets 0 when it is put in place and then its running total, all before afterScan.
    void setLeftOutByBaseline(std::size_t count) { _leftOutByBaseline = count; }
    std::optional<std::size_t> leftOutByBaseline() const { return _leftOutByBaseline; }

  protected:
    // Whether listFile can make this reporter's listing now.
    virtual bool canListFiles() const { return false; }
    // Offenses that reached the reporter as listed text (addListedFile) rather than one by one.
    std::size_t _listedCount = 0;
    std::size_t _listedUncorrected = 0;

    bool _correcting = false;
    std::vector<std::unique_ptr<Offense>> _reportedOffenses;
    std::map<std::string, std::vector<Offense*>> _fileOffenses;
    std::optional<std::size_t> _leftOutByBaseline;
    std::vector<std::unique_ptr<Offense>> _withheld;
    std::map<std::string, std::vector<Offense*>> _withheldByFile;

  private:
    bool _countOnly = false;
    bool _listsOnWorkers = false;
    bool _listedAny = false;
    std::string _lastListed;           // the path of the last listed file with offenses
    std::size_t _countedOffenses = 0;  // uncorrected ones, while counting only
    // The list the last offense went to: a file's offenses arrive together.
    std::shared_ptr<const SourceInfo> _lastFile;
    std::vector<Offense*>* _lastList = nullptr;
};
