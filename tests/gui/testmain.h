// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include "forms/tapplication.h"

#include <QTest>

// Like QTEST_MAIN, but through the program's own application object, so that event handlers
// report their exceptions as the program does.
#define SUDOKU_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        forms::TApplication application(argc, argv);                                               \
        application.Initialize();                                                                  \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
