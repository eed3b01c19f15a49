// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The extents of a cell's whole text as Qt's accessibility bridge gathers them for a client's
// range: the rectangle of every offset from the first to the end, on a cell as wide as the
// board's and scrolled to the cursor. The argument is the text's length; a cell takes up to
// 32767 characters. Build in Release.
#include "forms/accessible.h"
#include "forms/tedit.h"

#include <QAccessible>
#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

void rangeExtentsOf(benchmark::State &state, const QString &unit)
{
    forms::TEdit edit;
    edit.resize(25, 25);
    edit.setText(unit.repeated(int(state.range(0)) / int(unit.size()) + 1).left(state.range(0)));
    edit.setCursorPosition(int(state.range(0)) / 2);
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&edit)->textInterface();
    const int count = text->characterCount();
    for (auto _ : state) {
        // Each call of a client comes from the event loop, which lets the cell's edges go.
        QCoreApplication::processEvents();
        QRect range = text->characterRect(0);
        for (int offset = 1; offset <= count; ++offset)
            range |= text->characterRect(offset);
        benchmark::DoNotOptimize(range);
    }
    state.SetComplexityN(state.range(0));
}
// Digits and spaces, as the board's cells hold, one glyph for each character.
void rangeExtents(benchmark::State &state)
{
    rangeExtentsOf(state, QStringLiteral("8 "));
}
BENCHMARK(rangeExtents)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(32767)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// A letter with a combining accent, two characters for one glyph: each position is asked of
// the laid-out line, which walks up to 4096 glyphs for it.
void rangeExtentsCombining(benchmark::State &state)
{
    rangeExtentsOf(state, QStringLiteral("e\u0301 "));
}
BENCHMARK(rangeExtentsCombining)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(8000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    forms::installAccessibleInterfaces();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
