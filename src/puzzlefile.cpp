// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "puzzlefile.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <immintrin.h>
#define PUZZLE_SSE2 1
#endif

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace puzzle {

namespace {

constexpr char LF = '\x0A';
constexpr char CR = '\x0D';
constexpr char SUB = '\x1A';

constexpr bool isBreak(char c) noexcept
{
    return c == LF || c == CR || c == SUB;
}

// The scan for the end of a long line: the first byte in [p, end) that is LF, CR or 0x1A,
// or end. A long line spends nearly all its time here, so it must keep up with memchr, which
// the C library runs with the widest vectors the processor has (on x86-64 about as fast as
// the caches deliver). The exact test takes two compares for the three bytes:
// (b | 0x10) == 0x1A holds for 0x0A and 0x1A alone, and b == 0x0D.

const char *findBreakBytewise(const char *p, const char *end) noexcept
{
    while (p != end && !isBreak(*p))
        ++p;
    return p;
}

#ifdef PUZZLE_SSE2
const char *findBreakSse2(const char *p, const char *end) noexcept
{
    const __m128i bit4 = _mm_set1_epi8(0x10);
    const __m128i sub = _mm_set1_epi8(SUB);
    const __m128i cr = _mm_set1_epi8(CR);
    const auto match = [&](const char *at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        return _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(v, bit4), sub), _mm_cmpeq_epi8(v, cr));
    };
    if (end - p >= 16) { // one unaligned vector, then on from a 16-byte boundary
        if (const int mask = _mm_movemask_epi8(match(p)); mask != 0)
            return p + std::countr_zero(unsigned(mask));
        p += 16 - (reinterpret_cast<std::uintptr_t>(p) & 15);
    }
    while (end - p >= 64) {
        const __m128i m0 = match(p), m1 = match(p + 16), m2 = match(p + 32), m3 = match(p + 48);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(m0, m1), _mm_or_si128(m2, m3))) != 0) {
            const std::uint64_t mask = std::uint64_t(std::uint16_t(_mm_movemask_epi8(m0)))
                | std::uint64_t(std::uint16_t(_mm_movemask_epi8(m1))) << 16
                | std::uint64_t(std::uint16_t(_mm_movemask_epi8(m2))) << 32
                | std::uint64_t(std::uint16_t(_mm_movemask_epi8(m3))) << 48;
            return p + std::countr_zero(mask);
        }
        p += 64;
    }
    while (end - p >= 16) {
        if (const int mask = _mm_movemask_epi8(match(p)); mask != 0)
            return p + std::countr_zero(unsigned(mask));
        p += 16;
    }
    return findBreakBytewise(p, end);
}
#endif

#if defined(PUZZLE_SSE2) && (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define PUZZLE_AVX2 1
// 128 bytes a step in 32-byte vectors, where the processor has AVX2 (checked at run time).
// A first test asks only "is any byte of these 128 below 0x20?", from the bytewise minimum
// of the four vectors: as many operations as memchr's one compare a vector. Control bytes
// are rare in text; a block that has one gets the exact test, so a line full of TABs is
// slower, but still right.
__attribute__((target("avx2"))) inline __m256i breaksAvx2(__m256i v) noexcept
{
    return _mm256_or_si256(
        _mm256_cmpeq_epi8(_mm256_or_si256(v, _mm256_set1_epi8(0x10)), _mm256_set1_epi8(SUB)),
        _mm256_cmpeq_epi8(v, _mm256_set1_epi8(CR)));
}

__attribute__((target("avx2"))) inline __m256i load(const char *at) noexcept
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
}

__attribute__((target("avx2"))) const char *findBreakAvx2(const char *p, const char *end) noexcept
{
    if (end - p >= 32) {
        // One unaligned vector, then on from the next 32-byte boundary: loads that straddle
        // cache lines would cost a quarter of the speed (the row's nine bytes leave p odd).
        if (const auto mask = std::uint32_t(_mm256_movemask_epi8(breaksAvx2(load(p)))); mask != 0)
            return p + std::countr_zero(mask);
        p += 32 - (reinterpret_cast<std::uintptr_t>(p) & 31);
    }
    while (end - p >= 128) {
        const __m256i v0 = load(p), v1 = load(p + 32), v2 = load(p + 64), v3 = load(p + 96);
        const __m256i least = _mm256_min_epu8(_mm256_min_epu8(v0, v1), _mm256_min_epu8(v2, v3));
        const __m256i control
            = _mm256_cmpeq_epi8(_mm256_min_epu8(least, _mm256_set1_epi8(0x1F)), least);
        if (!_mm256_testz_si256(control, control)) {
            const std::uint64_t low
                = std::uint64_t(std::uint32_t(_mm256_movemask_epi8(breaksAvx2(v0))))
                | std::uint64_t(std::uint32_t(_mm256_movemask_epi8(breaksAvx2(v1)))) << 32;
            if (low != 0)
                return p + std::countr_zero(low);
            const std::uint64_t high
                = std::uint64_t(std::uint32_t(_mm256_movemask_epi8(breaksAvx2(v2))))
                | std::uint64_t(std::uint32_t(_mm256_movemask_epi8(breaksAvx2(v3)))) << 32;
            if (high != 0)
                return p + 64 + std::countr_zero(high);
        }
        p += 128;
    }
    while (end - p >= 32) {
        if (const auto mask = std::uint32_t(_mm256_movemask_epi8(breaksAvx2(load(p)))); mask != 0)
            return p + std::countr_zero(mask);
        p += 32;
    }
    return findBreakSse2(p, end);
}
#endif

#if defined(PUZZLE_AVX2)
bool hasAvx2() noexcept
{
    static const bool yes = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
    return yes;
}
#endif

// The widest form the processor has.
const char *findBreak(const char *p, const char *end) noexcept
{
    return detail::findBreak(detail::Scan::best, p, end);
}

} // namespace

// Each form falls back to the next simpler one where the build or the processor lacks it.
const char *detail::findBreak(Scan scan, const char *p, const char *end) noexcept
{
    switch (scan) {
    case Scan::best:
    case Scan::avx2:
#if defined(PUZZLE_AVX2)
        if (hasAvx2())
            return findBreakAvx2(p, end);
#endif
        [[fallthrough]];
    case Scan::sse2:
#if defined(PUZZLE_SSE2)
        return findBreakSse2(p, end);
#endif
        [[fallthrough]];
    case Scan::bytewise:
        break;
    }
    return findBreakBytewise(p, end);
}

// ---------------------------------------------------------------------------------------
// Line splitting

void RowSplitter::feed(std::string_view bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    if (p == end || done())
        return;
    if (m_skipLf) { // the CR of a CR LF ended the last chunk
        m_skipLf = false;
        if (*p == LF)
            ++p;
    }
    while (p != end && !done()) {
        std::string &row = m_rows[std::size_t(m_line)];
        // Rule 1: the row takes the line's bytes up to the first break, at most nine of them
        while (row.size() < std::size_t(columnCount) && p != end && !isBreak(*p))
            row.push_back(*p++);
        if (p != end && !isBreak(*p)) // nine kept: the rest of the line streams by unseen
            p = findBreak(p, end);
        if (p == end)
            return; // the line goes on in the next chunk, or ends at the end of input (rule 4)
        const char brk = *p++;
        if (brk == SUB) { // rule 3: never skipped; this line and all later ones end here
            m_subSeen = true;
            return;
        }
        ++m_line; // rule 2: LF, CR or CR LF ends the line
        if (brk == CR) {
            if (p == end)
                m_skipLf = !done();
            else if (*p == LF)
                ++p;
        }
    }
}

Rows RowSplitter::finish()
{
    Rows rows = std::move(m_rows);
    *this = RowSplitter();
    return rows;
}

void requireFullRows(const Rows &rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t n = rows[i].size();
        if (n < std::size_t(columnCount))
            throw FileError("Row " + std::to_string(i + 1) + " has " + std::to_string(n)
                + (n == 1 ? " square" : " squares") + " instead of " + std::to_string(columnCount));
    }
}

// ---------------------------------------------------------------------------------------
// Opening and reading

namespace {

#ifdef _WIN32

// The system's message for a Win32 error, in English where Windows has it, without the
// trailing full stop and line break (the error report adds its own full stop).
std::string systemMessage(DWORD error)
{
    char *text = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
        | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD n = FormatMessageA(flags, nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
        reinterpret_cast<LPSTR>(&text), 0, nullptr);
    if (n == 0)
        n = FormatMessageA(flags, nullptr, error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string message = n != 0 ? std::string(text, n) : std::string();
    if (text != nullptr)
        LocalFree(text);
    while (!message.empty()
        && (message.back() == '\r' || message.back() == '\n' || message.back() == '.'
            || message.back() == ' '))
        message.pop_back();
    if (message.empty())
        message = "System error " + std::to_string(error);
    return message;
}

std::string openErrorMessageOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND: // 2
    case ERROR_PATH_NOT_FOUND: // 3
        return "File not found";
    case ERROR_ACCESS_DENIED: // 5, also a folder (no FILE_FLAG_BACKUP_SEMANTICS)
    case ERROR_SHARING_VIOLATION: // 32: another program holds the file open for writing
        return "Access denied";
    case ERROR_TOO_MANY_OPEN_FILES: // 4
        return "Too many open files";
    default:
        return systemMessage(error);
    }
}

// The file opened for reading, shared with readers only: while it is open other programs
// may read it but cannot write, rename or delete it, and the open fails (sharing violation)
// if another program already holds it for writing. Closed by the destructor.
class InputFile
{
public:
    explicit InputFile(const std::filesystem::path &path)
        : m_handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
            FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        if (m_handle == INVALID_HANDLE_VALUE)
            throw FileError(openErrorMessageOf(GetLastError()));
        // A pipe or a device (CON, COM1, \\.\pipe\...) could block the window forever.
        if (GetFileType(m_handle) != FILE_TYPE_DISK) {
            close();
            throw FileError("Access denied");
        }
    }
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;
    ~InputFile() { close(); }

    // Up to size bytes; 0 at the end of the file.
    std::size_t read(char *buffer, std::size_t size)
    {
        DWORD got = 0;
        if (!ReadFile(m_handle, buffer, DWORD(size), &got, nullptr))
            throw FileError(systemMessage(GetLastError()));
        return got;
    }

    void close() noexcept
    {
        if (m_handle != INVALID_HANDLE_VALUE) {
            CloseHandle(m_handle);
            m_handle = INVALID_HANDLE_VALUE;
        }
    }

private:
    HANDLE m_handle;
};

#else // POSIX

// The C library's message for errno in English, whatever the locale (strerror is
// translated under a Czech LC_MESSAGES).
std::string systemMessage(int error)
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    if (const char *text = strerrordesc_np(error))
        return text;
    return "Unknown error " + std::to_string(error);
#else
    return std::strerror(error);
#endif
}

std::string openErrorMessageOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: // a path through something that is not a folder: no such file there
        return "File not found";
    case EACCES:
    case EPERM:
    case EISDIR:
        return "Access denied";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    default:
        return systemMessage(error);
    }
}

// The file opened for reading only. POSIX has no share modes, so the open mode
// ("shared with readers only; the open fails if another program holds the file open for
// writing") is approached on Linux with a read lease, see takeReadLease(). Closed, and the
// lease released, by the destructor.
class InputFile
{
public:
    explicit InputFile(const std::filesystem::path &path)
    {
        // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting for
        // one (it is refused below). On a regular file it changes nothing: reads of
        // regular files never block in the sense of O_NONBLOCK. O_NOCTTY: a terminal device
        // never becomes our controlling terminal on its way to being refused.
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (m_fd < 0)
            throw FileError(openErrorMessageOf(errno));
        // The kernel grants leases on regular files only, so a granted lease settles the
        // file's type as well; without one, fstat tells.
        if (!takeReadLease())
            requireRegularFile();
    }
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;
    ~InputFile() { close(); }

    // Up to size bytes; 0 at the end of the file.
    std::size_t read(char *buffer, std::size_t size)
    {
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, size);
            if (got >= 0)
                return std::size_t(got);
            if (errno != EINTR)
                throw FileError(systemMessage(errno));
        }
    }

    // Releases the lease and the file. A lease belongs to the open file description and ends
    // when its last descriptor is closed (fcntl(2)), so close() alone releases it: an explicit
    // F_UNLCK would be one more system call (0.5 us here, nearly 1 % of reading a 1 MiB line).
    // The descriptor is O_CLOEXEC, so a child that another thread forks meanwhile keeps the
    // description, and with it the lease, only until its exec.
    void close() noexcept
    {
        if (m_fd < 0)
            return;
        ::close(m_fd); // read only: nothing to flush; not retried on EINTR (Linux closes anyway)
        m_fd = -1;
    }

private:
    [[noreturn]] void fail(const std::string &message)
    {
        close();
        throw FileError(message);
    }

    // A folder, a FIFO, a socket or a device: reading it could block or never end.
    void requireRegularFile()
    {
        struct stat status
        {
        };
        if (::fstat(m_fd, &status) != 0)
            fail(systemMessage(errno));
        if (!S_ISREG(status.st_mode))
            fail("Access denied");
    }

    // Linux read lease (fcntl F_SETLEASE, F_RDLCK), held while the file is read. Returns
    // whether it is held.
    //
    // Covered: the kernel refuses the lease with EAGAIN while any process (this one
    // included) has the file open for writing, or has it mapped writable: we then refuse
    // the file with "Access denied", as Windows does with a sharing violation. While we
    // hold the lease, another open for writing (or a truncate) waits until we release it,
    // so nobody can write the file during our read. The lease ends with close(), before
    // readPuzzleFile returns.
    //
    // Not covered: rename and unlink do not break a read lease, so the file can be renamed
    // or deleted while we read it (we go on reading the open file, which stays whole).
    // The kernel grants the lease only to the file's owner or a process with CAP_LEASE
    // (EACCES otherwise), and not at all when /proc/sys/fs/leases-enable is 0 or the file
    // system has no leases (EINVAL); in those cases we read the file without the check,
    // like any POSIX reader would. Systems other than Linux have no leases: no check there.
    // A program that wrote the file and closed it before our open is, rightly, no obstacle.
    bool takeReadLease()
    {
#ifdef F_SETLEASE
        // When a writer's open breaks the lease, the kernel signals the lease holder, by
        // default with SIGIO, whose default action ends the process (the reader's test
        // "WriterOpeningDuringReadDoesNotKillTheReader" shows it). Ask for SIGURG instead:
        // its default action is to ignore it, so the kernel drops it at once. (A program
        // with a SIGURG handler of its own would see one call per lease break, with si_fd
        // set to our descriptor.) The writer still waits until we release the lease.
        ::fcntl(m_fd, F_SETSIG, SIGURG);
        if (::fcntl(m_fd, F_SETLEASE, F_RDLCK) == 0)
            return true;
        const int error = errno;
        switch (error) {
        case EAGAIN: // a program (this one included) holds the file open for writing
            fail("Access denied");
        case EACCES: // not our file and no CAP_LEASE
        case EPERM:
        case EINVAL: // not a regular file, leases disabled, or none on this file system
        case ENOSYS:
        case EOPNOTSUPP: // none on this file system (e.g. some network ones)
            return false; // read without the check
        default:
            requireRegularFile();
            fail(systemMessage(error));
        }
#else
        return false;
#endif
    }

    int m_fd = -1;
};

#endif

} // namespace

std::string detail::openErrorMessage(unsigned long systemError)
{
#ifdef _WIN32
    return openErrorMessageOf(DWORD(systemError));
#else
    return openErrorMessageOf(int(systemError));
#endif
}

Rows readPuzzleFile(const std::filesystem::path &path)
{
    InputFile file(path);
    RowSplitter splitter;
    alignas(64) char buffer[readChunkSize];
    while (!splitter.done()) {
        const std::size_t got = file.read(buffer, sizeof buffer);
        if (got == 0)
            break; // end of file: the lines not reached are empty (rule 4)
        splitter.feed(std::string_view(buffer, got));
    }
    file.close(); // released as soon as the nine lines are read
    return splitter.finish();
}

} // namespace puzzle
