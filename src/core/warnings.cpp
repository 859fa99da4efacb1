/*
 * Builds each warning line and passes it to one process-wide sink or to standard error, under a
 * single mutex.
 */
#include "core/warnings.h"

#include <iostream>
#include <mutex>
#include <utility>

namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

WarningSink& currentSink() {
    static WarningSink sink;
    return sink;
}

}  // namespace

void Warn(std::string_view text) {
    std::string line = "Warning: ";
    line += text;
    // Held while the sink runs, so a sink must not call Warn or SetWarningSink itself.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (const WarningSink& sink = currentSink()) {
        sink(line);
        return;
    }
    line += '\n';
    std::cerr << line << std::flush;
}

WarningSink SetWarningSink(WarningSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    return std::exchange(currentSink(), std::move(sink));
}
