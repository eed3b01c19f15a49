// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// One press of the load button on a normal puzzle: read, decode and apply to the 81 cells,
// beside the read alone, on Qt's offscreen platform. Build in Release.
#include "unit1.h"

#include "forms/tapplication.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QByteArray samplePuzzle = "84173....\r\n37.2594..\r\n..9......\r\n...5.2846\r\n....6..79\r\n"
                                "......5..\r\n4.5...93.\r\n.6.....5.\r\n2.......7\r\n";

// The working folder holds the sample puzzle while a benchmark runs.
class PuzzleFolder
{
public:
    PuzzleFolder()
        : m_previous(QDir::currentPath())
    {
        QFile file(m_folder.filePath(QStringLiteral("zadani.txt")));
        if (!file.open(QIODevice::WriteOnly) || file.write(samplePuzzle) != samplePuzzle.size())
            qFatal("cannot write the sample puzzle");
        file.close();
        QDir::setCurrent(m_folder.path());
    }
    ~PuzzleFolder() { QDir::setCurrent(m_previous); }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

void readAlone(benchmark::State &state)
{
    PuzzleFolder folder;
    for (auto _ : state)
        benchmark::DoNotOptimize(puzzle::readPuzzleFile("zadani.txt"));
}
BENCHMARK(readAlone);

void loadThroughWindow(benchmark::State &state)
{
    PuzzleFolder folder;
    const auto form = forms::newForm<TForm1>();
    for (auto _ : state)
        form->Button1Click();
    if (form->cell(1)->text() != QStringLiteral(" 8"))
        state.SkipWithError("the board does not show the puzzle");
}
BENCHMARK(loadThroughWindow);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
