// The base of every reporter: a sink that the runner hands each file's result to, in source
// order, and the run's result at the end. A reporter renders a file's part of its report on the
// thread that inspected the file (renderFile), so that the delivering thread only places text;
// only what needs the whole run (a summary) waits for afterScan.
#pragma once

#include <string>
#include <vector>

#include "core/object.h"
#include "engine/offense_collector.h"
#include "engine/run_result.h"

class BaseReporter : public Object {
  public:
    virtual bool hidesBanner() const { return false; }
    // Set before the scan when the run fixes files, so the listing can tell what was corrected
    // and what only an unsafe fix would mend.
    void setCorrecting(bool correcting) { _correcting = correcting; }
    bool correcting() const { return _correcting; }
    // Whether the reporter lists the offenses the filters withheld (suppressed or covered by the
    // baseline), marked as such; they count nowhere.
    virtual bool listsWithheld() const { return false; }
    // Whether addFile is given the offense objects; otherwise the runner frees them where they
    // were made, once renderFile has turned them into text.
    virtual bool keepsOffenses() const { return false; }
    // The names of the rules the run may report, in rule order, before the scan.
    virtual void setRuleNames(const std::vector<std::string>& names);

    // Sets up what renderFile reads, before any file is inspected: the files may still be being
    // looked for, and rendering starts on the first of them.
    virtual void prepareScan();
    // Once every file is known and before the first addFile; calls prepareScan when the runner
    // did not.
    virtual void beforeScan(const std::vector<std::string>& files);
    // One file's part of the report. Runs on any thread, for files in any order, so it reads
    // nothing that changes during the scan.
    virtual std::string renderFile(const FileReport& file) const;
    // Takes a file's report and its rendered part, on one thread, in source order.
    virtual void addFile(FileReport& file, std::string rendered);
    virtual void afterScan(const RunResult& result);

  private:
    bool _correcting = false;
};

// A reporter that keeps every offense object and prints nothing: for tools and tests that read
// the offenses after the run.
class CollectingReporter : public BaseReporter, public OffenseCollector {
  public:
    bool keepsOffenses() const override { return true; }
    void addFile(FileReport& file, std::string rendered) override;
    // The offenses the filters withheld, in the order received.
    const std::vector<std::unique_ptr<Offense>>& withheld() const { return _withheld; }

  private:
    std::vector<std::unique_ptr<Offense>> _withheld;
};
