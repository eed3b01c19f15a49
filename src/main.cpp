// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/runningmark.h"
#include "forms/startup.h"
#include "forms/tapplication.h"
#include "unit1.h"

// Prepares the process, then passes runProgram the application's body as a callback; its result is
// the exit code.
int main(int argc, char *argv[])
{
    // Goes first because a POSIX open takes the lowest free descriptor, which could be 0, 1 or 2.
    forms::openClosedStandardDescriptors();
    forms::holdRunningMark();
    return forms::runProgram(argc, argv, [] {
        forms::requireLayoutDescription = true;
        forms::Application->Initialize();
        forms::Application->CreateForm(Form1);
        return forms::Application->Run();
    });
}
