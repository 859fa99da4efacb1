/*
 * Maps format names to factory functions in one fixed table, which both lookups search from the
 * top.
 */
#include "reporting/reporter_service.h"

#include "reporting/gcc_reporter.h"
#include "reporting/github_reporter.h"
#include "reporting/json_reporter.h"
#include "reporting/sarif_reporter.h"
#include "reporting/simple_reporter.h"

namespace {
// Each instantiation has the plain function type that the table's pointer member needs.
template <class R>
std::unique_ptr<BaseReporter> make() {
    return std::make_unique<R>();
}
}  // namespace

const std::vector<ReporterFormat>& ReporterService::formats() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<ReporterFormat> table = {
        {"simple", make<SimpleReporter>}, {"gcc", make<GccReporter>},
        {"json", make<JsonReporter>},     {"sarif", make<SarifReporter>},
        {"github", make<GithubReporter>},
    };
    return table;
}

std::unique_ptr<BaseReporter> ReporterService::getReporter(std::string_view name) const {
    // `name` is a string_view, so the comparison is of characters, not of pointers.
    for (const ReporterFormat& format : formats())
        if (name == format.name) return format.make();
    return nullptr;
}

bool ReporterService::reporterExists(std::string_view name) const {
    for (const ReporterFormat& format : formats())
        if (name == format.name) return true;
    return false;
}
