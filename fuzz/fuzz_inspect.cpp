// One file inspected with every rule and listed by the console reporter, as a run does: whatever
// the bytes, the inspection ends and every offense it lists points into the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/rule_service.h"
#include "engine/runner.h"
#include "reporting/console_sink.h"
#include "reporting/simple_reporter.h"
#include "rules/rule_catalogue.h"
#include "shell/app_types.h"

namespace {

// Takes what the reporter writes and drops it; says it is a terminal when asked to be one, so
// that the terminal-only paths (colour, escaped control bytes) run too.
class DiscardingSink : public ConsoleSink {
  public:
    void write(std::string_view bytes) override { written += bytes.size(); }
    void flush() override {}
    void setAttribute(int) override {}
    bool isTerminal() const override { return terminal; }

    bool terminal = false;
    size_t written = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RuleService* rules = [] {
        registerAllTypes();
        auto* service = new RuleService(RuleCatalogue());  // lives as long as the fuzzing process
        service->initialiseService();
        return service;
    }();
    static DiscardingSink sink;
    static ConsoleSink* installed = ConsoleSink::Install(&sink);
    (void)installed;

    // The first byte picks the kind of console; the rest is the file.
    sink.terminal = size > 0 && (data[0] & 1);
    const std::string_view text =
        size > 0 ? std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)
                 : std::string_view();

    // The run's own path: the file inspected on a worker, rendered there, delivered, summed up.
    SimpleReporter reporter;
    Runner runner;
    runner.setRules(rules->getAllRules()).setReporter(&reporter).setJobs(1);
    runner.addSourceText("/fuzz/input.bmx", std::string(text));
    reporter.beforeScan({"/fuzz/input.bmx"});
    reporter.afterScan(runner.execute());
    return 0;
}
