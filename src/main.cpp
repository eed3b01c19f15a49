// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/startup.h"
#include "forms/tapplication.h"
#include "unit1.h"
#ifdef _WIN32
#include "forms/runningmark.h"
#endif

int main(int argc, char *argv[])
{
#ifdef _WIN32
    forms::holdRunningMark();
#endif
    return forms::runProgram(argc, argv, [] {
        forms::requireLayoutDescription = true;
        forms::Application->Initialize();
        forms::Application->CreateForm(Form1);
        forms::Application->Run();
    });
}
