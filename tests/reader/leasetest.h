// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// Linux's read lease seen from outside the reader, for its tests and the window's: whether the
// kernel grants one here, whether a read holds one, and a writer that asks for the file while
// a read of one long line holds it.
#pragma once

#include <filesystem>
#include <functional>

namespace leasetest {

namespace fs = std::filesystem;

// Whether the kernel grants this process a read lease on a file it owns in dir (not where
// /proc/sys/fs/leases-enable is 0, nor on a file system without leases, nor off Linux).
bool leasesWork(const fs::path &dir);

// Whether a process holds a lease on the file: a line "LEASE ... MAJOR:MINOR:INODE ..." of
// /proc/locks.
bool leaseHeld(const fs::path &file);

// Makes the file one line of 4 GiB, sparse, that a read takes seconds to scan: "5" and zero
// bytes. False when that fails.
[[nodiscard]] bool makeLongLine(const fs::path &file);

// What the writer met.
struct WriterOpen
{
    bool leaseSeen = false; // the read held a lease on the file when the writer asked for it
    bool opened = false; // the writer's open succeeded (a lease broken waits until released)
    int error = 0; // errno of the writer's open when it failed
};

// Runs read on this thread while another waits for a lease on the file (30 s at most), runs
// whileLeased then, and asks for the file as a writer, without blocking.
WriterOpen writeDuringRead(const fs::path &file, const std::function<void()> &read,
    const std::function<void()> &whileLeased = {});

} // namespace leasetest
