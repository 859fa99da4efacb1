// The kelp loader over arbitrary bytes: it ends, and its only error is its own exception.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kelp/kelp_file_exception.h"
#include "kelp/kelp_file_loader.h"
#include "kelp/kelp_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KelpStream stream(std::string(reinterpret_cast<const char*>(data), size), "fuzz.kelp");
    try {
        std::unique_ptr<KelpFile> file = KelpFile_Loader::Load(stream);
        (void)file;
    } catch (const KelpFileException&) {
        // A "[" as the very last byte reads past the end: the loader's one error.
    }
    return 0;
}
