// What a run found, as the runner hands it on: each file's result in source order to the
// reporter, and the whole run's counts at the end, from which the exit status is decided.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/offense.h"
#include "engine/severity.h"

// One inspected source, handed to the reporter in source order.
struct FileReport {
    std::string path;      // the source as given
    std::string fullPath;  // its real path
    // The file's place among the run's distinct full paths in byte order: the order in which
    // the listing shows files. Sources of one path share it.
    std::size_t rank = 0;
    // The offenses after the filters, by line (one line's in the order found), corrected ones
    // included; for sources that share a path, those of all of them, in the report of the last.
    std::vector<std::unique_ptr<Offense>> offenses;
    // The offenses the filters withheld, by line, when the reporter lists them.
    std::vector<std::unique_ptr<Offense>> withheld;
    bool readable = true;
    // Whether this source, or one before it with its path, had offenses.
    bool hasOffenses = false;
    // Whether this report carries its path's entry of the listing: false only for a source whose
    // path a later source shares.
    bool listed = true;
};

// Puts offenses in the listing's order: by line, one line's in the order they came.
inline void SortByLine(std::vector<std::unique_ptr<Offense>>& offenses) {
    std::stable_sort(offenses.begin(), offenses.end(),
                     [](const auto& a, const auto& b) { return a->line < b->line; });
}

struct RunResult {
    std::size_t files = 0;       // sources inspected
    std::size_t unreadable = 0;  // files that could not be read or, when fixing, written
    std::size_t offenses = 0;    // offenses reported, corrected ones included
    std::size_t corrected = 0;   // offenses that a fix corrected
    // Offenses that no fix corrected, by severity, and all of them by severity.
    std::array<std::size_t, 2> uncorrected{};
    std::array<std::size_t, 2> bySeverity{};
    // How many offenses a baseline left out; none when the run uses no baseline.
    std::optional<std::size_t> leftOutByBaseline;
    // Whether the run fixed files (the listing then tells what was corrected).
    bool correcting = false;
    // Under FixMode::Diff, the diff of every file a fix would change, in source order.
    std::string diff;

    std::size_t uncorrectedCount() const { return uncorrected[0] + uncorrected[1]; }
    // Whether an offense at `level` or above is left in the files: one that --fix corrected is
    // gone, one that --diff only shows is not.
    bool leftAtOrAbove(Severity level) const {
        const std::array<std::size_t, 2>& left = correcting ? uncorrected : bySeverity;
        for (std::size_t s = std::size_t(level); s < left.size(); ++s)
            if (left[s] != 0) return true;
        return false;
    }
};
