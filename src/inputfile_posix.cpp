// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The puzzle file on POSIX systems. There are no share modes, so the reader's open mode
// ("shared with readers only; the open fails if another program holds the file open for
// writing") is approached on Linux with a read lease, see takeReadLease().
#include "inputfile.h"
#include "puzzlefile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace puzzle::detail {

namespace {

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
        return fileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
        return accessDenied;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    default:
        return systemMessage(error);
    }
}

} // namespace

InputFile::InputFile(const std::filesystem::path &path)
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
    m_leased = takeReadLease();
    if (!m_leased)
        requireRegularFile();
}

std::size_t InputFile::read(char *buffer, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, size);
        if (got >= 0) {
            requireLease();
            return std::size_t(got);
        }
        if (errno != EINTR)
            throw FileError(systemMessage(errno));
    }
}

// A writer's open (or a truncate) breaks the lease and waits until we let go: a file that
// another program opens for writing is refused, during the read as before it, and at once,
// not after the rest of a long line. While the break is pending, F_GETLEASE reports the
// type the lease is to become, F_UNLCK. Asked once a chunk: a writer waits at most one chunk,
// and the call is small beside the chunk's read.
void InputFile::requireLease()
{
#ifdef F_GETLEASE
    if (m_leased && ::fcntl(m_fd, F_GETLEASE) != F_RDLCK)
        fail(accessDenied);
#endif
}

// Releases the lease and the file. A lease belongs to the open file description and ends
// when its last descriptor is closed (fcntl(2)), so close() alone releases it, without the
// system call of an explicit F_UNLCK.
// The descriptor is O_CLOEXEC, so a child that another thread forks meanwhile keeps the
// description, and with it the lease, only until its exec.
void InputFile::close() noexcept
{
    if (m_fd < 0)
        return;
    ::close(m_fd); // read only: nothing to flush; not retried on EINTR (Linux closes anyway)
    m_fd = -1;
}

void InputFile::fail(const std::string &message)
{
    close();
    throw FileError(message);
}

// A folder, a FIFO, a socket or a device: reading it could block or never end.
void InputFile::requireRegularFile()
{
    struct stat status
    {
    };
    if (::fstat(m_fd, &status) != 0)
        fail(systemMessage(errno));
    if (!S_ISREG(status.st_mode))
        fail(accessDenied);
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
// On overlayfs a writable shared mapping whose descriptor was closed holds the file of the
// layer beneath, whose write count the lease on the overlay's file does not see: the lease
// is granted and the file read. A descriptor open for writing (a mapping's too, while it is
// open) counts on the overlay's file and is refused as everywhere.
// A program that wrote the file and closed it before our open is, rightly, no obstacle.
bool InputFile::takeReadLease()
{
#ifdef F_SETLEASE
    // When a writer's open breaks the lease, the kernel signals the lease holder, by
    // default with SIGIO, whose default action ends the process. Ask for SIGURG instead:
    // its default action is to ignore it, so the kernel drops it at once. (A program
    // with a SIGURG handler of its own would see one call per lease break, with si_fd
    // set to our descriptor.) The writer still waits until we release the lease.
    ::fcntl(m_fd, F_SETSIG, SIGURG);
    if (::fcntl(m_fd, F_SETLEASE, F_RDLCK) == 0)
        return true;
    const int error = errno;
    switch (error) {
    case EAGAIN: // a program (this one included) holds the file open for writing
        fail(accessDenied);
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

std::string openErrorMessage(unsigned long systemError)
{
    return openErrorMessageOf(int(systemError));
}

} // namespace puzzle::detail
