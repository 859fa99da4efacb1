// Shared helpers for the configuration tests: a scratch directory that removes itself, and the
// registration of the types these tests need (each test process registers them once).
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "config/config_types.h"
#include "core/service_manager.h"
#include "core/type_registry.h"
#include "engine/base_rule.h"

class ScratchDir {
  public:
    ScratchDir() {
        static std::atomic<int> counter{0};
        _path =
            std::filesystem::temp_directory_path() /
            ("knurl_config_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string path() const { return _path.string(); }
    std::string file(const std::string& name) const { return (_path / name).string(); }

    // Writes the bytes exactly as given and returns the file's path.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file(name);
    }

    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::filesystem::path _path;
};

// The shell's and the engine's bases, then the configuration types, as start-up orders them.
inline void registerConfigTestBaseTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& registry = TypeRegistry::instance();
    if (!TTypeId::Of<Service>()) registry.add<Service>("Service");
    if (!TTypeId::Of<BaseRule>()) registry.add<BaseRule>("BaseRule");
    registerConfigTypes(registry);
}
