// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
// The fault and the way out: xcbsharedmemory.h.
#include "forms/qtfaults/xcbsharedmemory.h"

#include <QByteArray>
#include <QtGui/qtguiglobal.h>

namespace forms {

XcbSharedMemoryOff::XcbSharedMemoryOff()
{
#if QT_CONFIG(xcb)
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        m_set = qputenv("QT_XCB_NO_MITSHM", "1");
#endif
}

XcbSharedMemoryOff::~XcbSharedMemoryOff()
{
    if (m_set)
        qunsetenv("QT_XCB_NO_MITSHM");
}

} // namespace forms
