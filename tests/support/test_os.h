// What the tests need from the operating system beyond the standard library: scratch directories,
// environment variables, file times, named pipes and running a program with its output caught.
// The differences between Windows and POSIX systems stay in this one header.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#ifdef _WIN32
#include "core/windows_lean.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace test_os {

namespace fs = std::filesystem;

// Whether the file system has symbolic links anyone may make, named pipes and POSIX permission
// bits; tests of those are skipped where it does not.
#ifdef _WIN32
inline constexpr bool POSIX_FILE_SYSTEM = false;
#else
inline constexpr bool POSIX_FILE_SYSTEM = true;
#endif

// Whether two names that differ only in letter case name two files.
#if defined(_WIN32) || defined(__APPLE__)
inline constexpr bool CASE_SENSITIVE_NAMES = false;
#else
inline constexpr bool CASE_SENSITIVE_NAMES = true;
#endif

inline constexpr bool NARROW_PATHS = std::is_same_v<fs::path::value_type, char>;

// The path a UTF-8 text names (on POSIX systems: the bytes as they are).
inline fs::path PathOf(const std::string& text) {
    if constexpr (NARROW_PATHS) return fs::path(text);
    return fs::path(std::u8string(text.begin(), text.end()));
}

// A path as knurl writes it: UTF-8 with "/" separators (on POSIX systems: the bytes as they are).
inline std::string TextOf(const fs::path& path) {
    if constexpr (NARROW_PATHS) return path.string();
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// A path written from the root ("/usr/lib") as knurl's full form of it reads here: unchanged on
// POSIX systems, on the current directory's drive ("C:/usr/lib") on Windows.
inline std::string Rooted(const std::string& path) {
    return TextOf(fs::current_path().root_name()) + path;
}

// Makes a fresh directory under `base` (by default the system's temporary directory) whose name
// starts with `prefix`; returns its canonical path as text.
inline std::string MakeScratchDirectory(const std::string& prefix,
                                        const fs::path& base = fs::temp_directory_path()) {
    static std::mt19937_64 random{std::random_device{}()};
    for (;;) {
        const fs::path candidate = base / (prefix + std::to_string(random() % 100000000));
        if (fs::create_directory(candidate)) return TextOf(fs::canonical(candidate));
    }
}

inline void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value);
#else
    ::setenv(name, value, 1);
#endif
}

inline void UnsetEnvironment(const char* name) {
#ifdef _WIN32
    _putenv_s(name, "");  // an empty value removes the variable
#else
    ::unsetenv(name);
#endif
}

// Makes the C library read TZ again.
inline void ReadTimeZone() {
#ifdef _WIN32
    _tzset();
#else
    ::tzset();
#endif
}

// TZ in the POSIX form ("UTC0", "<+02>-2": a name, then the hours west of Greenwich), as the C
// library reads it here: the Windows runtime knows only three-letter names, so a quoted "<name>"
// becomes "UTC" there, with the same offset.
inline std::string TimeZoneText(const std::string& tz) {
#ifdef _WIN32
    if (tz.starts_with('<')) {
        const std::size_t close = tz.find('>');
        if (close != std::string::npos) return "UTC" + tz.substr(close + 1);
    }
#endif
    return tz;
}

// Sets TZ (POSIX form) and makes the C library read it.
inline void SetTimeZone(const std::string& tz) {
    SetEnvironment("TZ", TimeZoneText(tz).c_str());
    ReadTimeZone();
}

// Sets the file's modification time to `seconds` since 1970-01-01 00:00 UTC; false on failure.
inline bool SetModificationTime(const std::string& path, long seconds) {
    using namespace std::chrono;
    std::error_code error;
    const auto when =
        fs::file_time_type::clock::from_sys(sys_seconds{std::chrono::seconds{seconds}});
    fs::last_write_time(PathOf(path), when, error);
    return !error;
}

// Makes a named pipe; false where the file system has none.
inline bool MakeFifo(const std::string& path) {
#ifdef _WIN32
    (void)path;
    return false;
#else
    return ::mkfifo(path.c_str(), 0600) == 0;
#endif
}

// Opens the named pipe for writing without waiting and closes it again, which lets a reader that
// waits for a writer go on.
inline void ReleaseFifoReader(const std::string& path) {
#ifdef _WIN32
    (void)path;
#else
    ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
#endif
}

// An anonymous pipe that already holds `bytes` and has no writer left, readable by path
// ("/dev/fd/N") for as long as the object lives. path is empty where the system has no such
// paths.
class FilledPipe {
  public:
    explicit FilledPipe(const std::string& bytes) {
#ifdef _WIN32
        (void)bytes;
#else
        int ends[2];
        if (::pipe(ends) != 0) return;
        const bool written = ::write(ends[1], bytes.data(), bytes.size()) == ssize_t(bytes.size());
        ::close(ends[1]);
        readEnd_ = ends[0];
        if (written) path_ = "/dev/fd/" + std::to_string(readEnd_);
#endif
    }
    ~FilledPipe() {
#ifndef _WIN32
        if (readEnd_ >= 0) ::close(readEnd_);
#endif
    }
    FilledPipe(const FilledPipe&) = delete;
    FilledPipe& operator=(const FilledPipe&) = delete;

    const std::string& path() const {
        return path_;
    }

  private:
    int readEnd_ = -1;
    std::string path_;
};

// The exit status in what std::system gave back: 0 to 255, -1 when the command did not end by
// itself.
inline int SystemStatus(int raw) {
#ifdef _WIN32
    return raw;
#else
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
}

struct ProgramRun {
    std::string out;
    std::string err;
    int status = -1;  // the exit status as a shell reports it (0 to 255), -1 when it did not end
};

inline std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

#ifdef _WIN32

// One argument of a command line as the C runtime's parser splits it again.
inline std::wstring QuoteArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Back slashes before a quote are doubled and the quote escaped; elsewhere they stay.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L'"';
}

// A path written from the root without a drive ("/work/knurl.exe", as the build passes paths)
// is taken on the drive of this test program, whatever the current directory is.
inline fs::path OnProgramDrive(const fs::path& path) {
    if (path.has_root_name() || !path.has_root_directory()) return path;
    wchar_t module[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
    if (length < 2 || module[1] != L':') return path;
    return fs::path(std::wstring(module, 2)) / path;  // "Z:" / "/work/..." is "Z:/work/..."
}

inline HANDLE CreateInheritableFile(const fs::path& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

#endif

// Runs `program args...` in `directory` and returns what it wrote to standard output and standard
// error, and its exit status. Standard input is `inputFile` when one is given, else this
// program's own. Arguments and paths are UTF-8.
inline ProgramRun RunProgram(const std::string& program, const std::string& directory,
                             const std::vector<std::string>& args,
                             const std::string& inputFile = "") {
    // The process id as well: test programs run side by side, and a random device may give
    // every process the same numbers.
    static std::mt19937_64 random{std::random_device{}()};
#ifdef _WIN32
    std::string tag = std::to_string(GetCurrentProcessId());
#else
    std::string tag = std::to_string(::getpid());
#endif
    tag += '_';
    tag += std::to_string(random() % 1000000000);
    const fs::path outFile = fs::temp_directory_path() / ("knurl_out_" + tag);
    const fs::path errFile = fs::temp_directory_path() / ("knurl_err_" + tag);
    ProgramRun run;
#ifdef _WIN32
    const fs::path binary = OnProgramDrive(PathOf(program));
    std::wstring commandLine = QuoteArgument(binary.wstring());
    for (const std::string& a : args)
        commandLine += L" " + QuoteArgument(PathOf(a).wstring());
    HANDLE out = CreateInheritableFile(outFile);
    HANDLE err = CreateInheritableFile(errFile);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE in = inputFile.empty()
                    ? INVALID_HANDLE_VALUE
                    : CreateFileW(PathOf(inputFile).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    startup.hStdInput = inputFile.empty() ? GetStdHandle(STD_INPUT_HANDLE) : in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::wstring where = OnProgramDrive(PathOf(directory)).wstring();
    if (CreateProcessW(binary.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       where.c_str(), &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) run.status = int(code & 0xFF);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(out);
    CloseHandle(err);
    if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
#else
    const auto shellQuote = [](const std::string& s) {
        std::string q = "'";
        for (char c : s)
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    // Appended piece by piece: gcc 12 warns falsely (-Wrestrict) on "literal" + temporary.
    std::string command = "cd ";
    command += shellQuote(directory);
    command += " && ";
    command += shellQuote(program);
    for (const auto& a : args) {
        command += ' ';
        command += shellQuote(a);
    }
    command += " >";
    command += shellQuote(outFile.string());
    command += " 2>";
    command += shellQuote(errFile.string());
    if (!inputFile.empty()) {
        command += " <";
        command += shellQuote(inputFile);
    }
    run.status = SystemStatus(std::system(command.c_str()));
#endif
    run.out = ReadWholeFile(outFile);
    run.err = ReadWholeFile(errFile);
    std::error_code ignored;
    fs::remove(outFile, ignored);
    fs::remove(errFile, ignored);
    return run;
}

}  // namespace test_os
