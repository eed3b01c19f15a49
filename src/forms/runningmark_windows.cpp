// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/runningmark.h"

#include <windows.h>

#include <sddl.h>

namespace forms {

// Everyone may wait on the mark and nothing more. With the creator's default DACL another
// user's copy could not open it, and the mark would vanish with the first copy while the
// second still runs; with more than SYNCHRONIZE others could change its DACL.
constexpr wchar_t runningMarkAccess[] = L"D:P(A;;0x00100000;;;WD)";

void holdRunningMark()
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            runningMarkAccess, SDDL_REVISION_1, &descriptor, nullptr))
        descriptor = nullptr;
    SECURITY_ATTRIBUTES attributes {sizeof attributes, descriptor, FALSE};
    // In the global namespace, so that an installer in another session sees it too. A mark
    // that exists is opened for SYNCHRONIZE alone, which its DACL grants. The handle is never
    // closed: Windows releases it when the process ends, however it ends.
    CreateMutexExW(descriptor != nullptr ? &attributes : nullptr,
        L"Global\\" SUDOKU_BOARD_RUNNING_MUTEX, 0, SYNCHRONIZE);
    LocalFree(descriptor);
}

} // namespace forms
