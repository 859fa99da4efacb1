#include "platform/temporary_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include "platform/utf16.h"
#include "platform/windows_api.h"
#else
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <mutex>
#endif

namespace {

// Six letters and digits that differ from call to call and from process to process.
std::string randomSuffix() {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t mixed =
        std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^
        (std::uint64_t(reinterpret_cast<std::uintptr_t>(&counter)) << 16);
    mixed ^= mixed >> 33;
    mixed *= 0xFF51AFD7ED558CCDull;
    mixed ^= mixed >> 33;
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix(6, 'x');
    for (char& c : suffix) {
        c = kLetters[mixed % 62];
        mixed /= 62;
    }
    return suffix;
}

}  // namespace

#ifdef _WIN32

namespace {
std::wstring wideName(const std::string& path) {
    const std::u16string units = Utf8ToUtf16(path);
    return std::wstring(units.begin(), units.end());
}
}  // namespace

std::optional<TemporaryFile> TemporaryFile::Create(const std::string& prefix, int) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = prefix + randomSuffix();
        int descriptor = -1;
        const errno_t error = _wsopen_s(&descriptor, wideName(path).c_str(),
                                        _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                        _SH_DENYNO, _S_IREAD | _S_IWRITE);
        if (error == 0) return TemporaryFile(path, descriptor, -1);
        errno = error;
        if (error != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

TemporaryFile::~TemporaryFile() {
    if (_descriptor >= 0) _close(_descriptor);
    if (!_placed && !_path.empty()) _wunlink(wideName(_path).c_str());
}

bool TemporaryFile::close() {
    if (_descriptor < 0) return true;
    const bool committed = _commit(_descriptor) == 0;
    const int error = errno;
    const bool closed = _close(_descriptor) == 0;
    _descriptor = -1;
    if (!committed) errno = error;
    return committed && closed;
}

bool TemporaryFile::replace(const std::string& target) {
    // ReplaceFileW keeps the replaced file's attributes and security descriptor.
    const std::wstring from = wideName(_path), to = wideName(target);
    const DWORD attributes = GetFileAttributesW(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;
        return false;
    }
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // Another program that has the file open without sharing its deletion (a virus scanner, an
    // indexer, an editor's read) makes the replacement fail for as long as it holds it: a few
    // tries over about a quarter of a second see such a hold through before giving up.
    for (DWORD pause = 1;; pause *= 2) {
        if (exists ? ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                                  REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                   : MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
            break;
        const DWORD error = GetLastError();
        const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                          error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
        if (!held || pause > 128) {
            errno = EACCES;
            return false;
        }
        Sleep(pause);
    }
    _placed = true;
    return true;
}

bool TemporaryFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const unsigned piece = unsigned(std::min<std::size_t>(bytes.size(), 1u << 30));
        const int count = _write(_descriptor, bytes.data(), piece);
        if (count < 0) return false;
        bytes.remove_prefix(std::size_t(count));
    }
    return true;
}

bool TemporaryFile::takeIdentityOf(const std::string&) {
    return true;
}

std::optional<std::string> TemporaryFile::contents() const {
    if (_lseeki64(_descriptor, 0, SEEK_SET) != 0) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (int count; (count = _read(_descriptor, buffer, sizeof buffer)) != 0;) {
        if (count < 0) return std::nullopt;
        bytes.append(buffer, std::size_t(count));
    }
    return bytes;
}

UninterruptedSection::UninterruptedSection() = default;
UninterruptedSection::~UninterruptedSection() = default;

#else  // POSIX

namespace {

// The handler reads these and nothing else: lock-free atomics and fixed arrays, so that it never
// allocates, locks or waits for a thread it interrupted.
constexpr int kSlots = 1024;
constexpr std::size_t kPathBytes = 4096;
enum SlotState : int {
    kFree = 0,
    kChanging = 1,  // its path or its file is being made, renamed or removed
    kLive = 2,      // a temporary file of this path exists
};
struct Slot {
    std::atomic<int> state{kFree};
    char path[kPathBytes] = {};
};
// Zero from the start, with no code run to make it so: a loop that set each state at startup
// would touch every page of the 4 MB table, a page fault each, on every run.
constinit Slot g_slots[kSlots];
std::atomic<int> g_sections{0};
std::atomic<bool> g_ending{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kEndingSignals)
        sigaddset(&set, signal);
    return set;
}

extern "C" void onEndingSignal(int signal) {
    const int savedErrno = errno;
    g_ending.store(true);
    // A slot is changing only on a thread that holds the signals back, never this one, and only
    // for the length of one system call.
    for (Slot& slot : g_slots) {
        int state = slot.state.load();
        while (state == kChanging)
            state = slot.state.load();
        if (state == kLive) ::unlink(slot.path);
    }
    while (g_sections.load() > 0) {
    }
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(signal, &plain, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    errno = savedErrno;
    ::raise(signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);  // the signal now ends the process
}

void installHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int signal : kEndingSignals) {
            struct sigaction previous {};
            if (::sigaction(signal, nullptr, &previous) != 0) continue;
            // A signal the run was started to ignore (nohup) stays ignored.
            if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) continue;
            struct sigaction action {};
            action.sa_handler = onEndingSignal;
            action.sa_mask = endingSignals();
            action.sa_flags = SA_RESTART;
            ::sigaction(signal, &action, nullptr);
        }
    });
}

// Holds the ending signals back on this thread while it lives.
class HeldSignals {
  public:
    HeldSignals() {
        const sigset_t set = endingSignals();
        ::pthread_sigmask(SIG_BLOCK, &set, &_saved);
    }
    ~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &_saved, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

  private:
    sigset_t _saved;
};

// Once the handler has begun, nothing new may start that it would not see: the thread waits,
// its signals held back, for the handler on another thread to end the process.
[[noreturn]] void waitForTheEnd() {
    for (;;)
        ::pause();
}

int claimSlot() {
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (g_slots[i].state.compare_exchange_strong(expected, kChanging)) {
            if (!g_ending.load()) return i;
            g_slots[i].state.store(kFree);
            waitForTheEnd();
        }
    }
    return -1;  // more temporary files at once than slots: this one goes unregistered
}

}  // namespace

std::optional<TemporaryFile> TemporaryFile::Create(const std::string& prefix, int mode) {
    installHandlers();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = prefix + randomSuffix();
        if (path.size() >= kPathBytes) {
            errno = ENAMETOOLONG;
            return std::nullopt;
        }
        HeldSignals held;
        const int slot = claimSlot();
        if (slot >= 0) std::memcpy(g_slots[slot].path, path.c_str(), path.size() + 1);
        const int descriptor =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
        const int error = errno;
        if (slot >= 0) g_slots[slot].state.store(descriptor >= 0 ? kLive : kFree);
        if (descriptor >= 0) return TemporaryFile(path, descriptor, slot);
        errno = error;
        if (error != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

TemporaryFile::~TemporaryFile() {
    if (_descriptor >= 0) ::close(_descriptor);
    if (_placed || _path.empty()) return;
    HeldSignals held;
    if (_slot >= 0) g_slots[_slot].state.store(kChanging);
    ::unlink(_path.c_str());
    if (_slot >= 0) g_slots[_slot].state.store(kFree);
}

bool TemporaryFile::close() {
    if (_descriptor < 0) return true;
    const bool synced = ::fsync(_descriptor) == 0;
    const int error = errno;
    const bool closed = ::close(_descriptor) == 0;
    _descriptor = -1;
    if (!synced) errno = error;
    return synced && closed;
}

bool TemporaryFile::replace(const std::string& target) {
    HeldSignals held;
    if (_slot >= 0) g_slots[_slot].state.store(kChanging);
    const bool renamed = ::rename(_path.c_str(), target.c_str()) == 0;
    const int error = errno;
    if (_slot >= 0) g_slots[_slot].state.store(renamed ? kFree : kLive);
    _placed = renamed;
    errno = error;
    return renamed;
}

bool TemporaryFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(_descriptor, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(std::size_t(count));
    }
    return true;
}

namespace {
// Gives the open file the extended attributes of the file at `target`; false when one of them
// cannot be read or set.
bool copyAttributes([[maybe_unused]] const std::string& target, [[maybe_unused]] int to) {
#ifdef __linux__
    ssize_t size = ::listxattr(target.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP;  // a file system that keeps none
    if (size == 0) return true;
    std::string names(std::size_t(size), '\0');
    size = ::listxattr(target.c_str(), names.data(), names.size());
    if (size < 0) return false;
    names.resize(std::size_t(size));
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.c_str() + at;
        at += std::strlen(name) + 1;
        const ssize_t length = ::getxattr(target.c_str(), name, nullptr, 0);
        if (length < 0) return false;
        std::string value(std::size_t(length), '\0');
        const ssize_t read = ::getxattr(target.c_str(), name, value.data(), value.size());
        if (read != length || ::fsetxattr(to, name, value.data(), value.size(), 0) != 0)
            return false;
    }
#endif
    return true;
}
}  // namespace

bool TemporaryFile::takeIdentityOf(const std::string& target) {
    struct stat original;
    struct stat made;
    if (::stat(target.c_str(), &original) != 0 || ::fstat(_descriptor, &made) != 0) return false;
    if ((made.st_uid != original.st_uid || made.st_gid != original.st_gid) &&
        ::fchown(_descriptor, original.st_uid, original.st_gid) != 0)
        return false;
    // After the owner: changing it clears the set-user and set-group bits.
    if (::fchmod(_descriptor, original.st_mode & 07777) != 0) return false;
    // The system may drop a set-group bit quietly for a group the user is not in.
    if (::fstat(_descriptor, &made) != 0 || (made.st_mode & 07777) != (original.st_mode & 07777))
        return false;
    return copyAttributes(target, _descriptor);
}

std::optional<std::string> TemporaryFile::contents() const {
    std::string bytes;
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t count = ::pread(_descriptor, buffer, sizeof buffer, offset);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) return bytes;
        bytes.append(buffer, std::size_t(count));
        offset += count;
    }
}

UninterruptedSection::UninterruptedSection() {
    const sigset_t set = endingSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, &_saved);
    g_sections.fetch_add(1);
    if (g_ending.load()) {
        g_sections.fetch_sub(1);
        waitForTheEnd();
    }
}

UninterruptedSection::~UninterruptedSection() {
    g_sections.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &_saved, nullptr);
}

#endif

TemporaryFile::TemporaryFile(std::string path, int descriptor, int slot)
    : _path(std::move(path)), _descriptor(descriptor), _slot(slot) {}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : _path(std::move(other._path)),
      _descriptor(other._descriptor),
      _slot(other._slot),
      _placed(other._placed) {
    other._path.clear();
    other._descriptor = -1;
    other._slot = -1;
    other._placed = true;
}
