// The option parser over arbitrary command lines (arguments separated by zero bytes): it ends,
// raises nothing but its own error for an option it does not know, and never sets the parser's
// own fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/errors.h"
#include "shell/app_types.h"
#include "shell/console_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (registerAllTypes(), true);
    (void)registered;
    std::vector<std::string> arguments = {"knurl"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    arguments.push_back(current);
    try {
        ConsoleOptions options(arguments);
        if (!options.isInitialized() || !options._optionLookup.empty()) std::abort();
        (void)options.createHelp(80, false);
    } catch (const PlainTextError&) {
        // An option that names no field, or a value a field cannot take.
    }
    return 0;
}
