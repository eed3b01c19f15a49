// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// At the open-file limit the error report could not even be drawn: each new X11 window gets
// its pixels as shared memory whose descriptor the X server sends, and a process that cannot
// receive it waits for the reply forever. So a few descriptors are held back for the report.
#include "forms/descriptorreserve.h"

#include <array>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace forms {

namespace {

class DescriptorReserve
{
public:
    DescriptorReserve() { take(); }
    ~DescriptorReserve() { release(); }
    DescriptorReserve(const DescriptorReserve &) = delete;
    DescriptorReserve &operator=(const DescriptorReserve &) = delete;

    void take()
    {
        for (int &fd : m_fds) {
            if (fd < 0)
                fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        }
    }
    void release()
    {
        for (int &fd : m_fds) {
            if (fd >= 0)
                ::close(std::exchange(fd, -1));
        }
    }

private:
    // The report took two under X11 with Qt's own theme: the icon theme's cache, which Qt
    // then keeps open, and the window's shared memory. Other themes may open more.
    std::array<int, 4> m_fds {-1, -1, -1, -1};
};

DescriptorReserve g_descriptorReserve;

} // namespace

DescriptorsForTheReport::DescriptorsForTheReport()
{
    g_descriptorReserve.release();
}

DescriptorsForTheReport::~DescriptorsForTheReport()
{
    g_descriptorReserve.take();
}

} // namespace forms
