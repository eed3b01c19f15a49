// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "leasetest.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace leasetest {

// Observes Linux read leases from outside the code that takes them. One check takes a lease on a
// throwaway file, another searches /proc/locks for a file's inode, and writeDuringRead polls that
// search on a second thread to time a non-blocking writer's open against a read on the calling
// thread. If no lease shows up, the writer goes ahead once the read ends or 30 seconds pass.
bool leasesWork(const fs::path &dir)
{
#ifdef F_SETLEASE
    const fs::path probe = dir / "lease-probe";
    const int fd = ::open(probe.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // A broken lease signals its holder, by default with SIGIO, which ends the process.
    ::fcntl(fd, F_SETSIG, SIGURG);
    // A read lease needs a descriptor opened read-only; closing that descriptor gives the lease up
    // again.
    const bool ok = ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    ::close(fd);
    ::unlink(probe.c_str());
    return ok;
#else
    (void)dir;
    return false;
#endif
}

bool leaseHeld(const fs::path &file)
{
    struct stat status
    {
    };
    if (::stat(file.c_str(), &status) != 0)
        return false;
    // Not ":" + ... + " ": GCC 12 at -O3 warns falsely (-Wrestrict) on that.
    const std::string inode = std::string(":").append(std::to_string(status.st_ino)).append(" ");
    std::ifstream locks("/proc/locks");
    // The colon and space make the number match whole: inode 12 is found in ":12 " but not in
    // ":112 " or ":123 ". If /proc/locks cannot be opened, no line is read and the answer is
    // false.
    for (std::string line; std::getline(locks, line);)
        if (line.find("LEASE") != std::string::npos && line.find(inode) != std::string::npos)
            return true;
    return false;
}

bool makeLongLine(const fs::path &file)
{
    {
        // The inner scope closes the stream, which flushes the '5', before the file is resized.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << '5';
        if (!out)
            return false;
    }
    std::error_code error;
    fs::resize_file(file, std::uintmax_t(4) << 30, error);
    return !error;
}

WriterOpen writeDuringRead(const fs::path &file, const std::function<void()> &read,
    const std::function<void()> &whileLeased)
{
    WriterOpen result;
    std::atomic<bool> readEnded = false;
    std::thread writer([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!(result.leaseSeen = leaseHeld(file)) && !readEnded
            && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (whileLeased)
            whileLeased();
        // Without O_NONBLOCK the open would wait for the lease; with it, it starts the break.
        const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        // Copied before close, which could overwrite errno; it means something only when fd is
        // negative.
        result.error = errno;
        result.opened = fd >= 0;
        if (fd >= 0)
            ::close(fd);
    });
    read();
    readEnded = true;
    // Until this join only the atomic readEnded may be shared; result belongs to the writer
    // thread.
    writer.join();
    return result;
}

} // namespace leasetest
