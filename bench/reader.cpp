// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The puzzle reader against a plain read() + memchr('\n') scan of the same file, in the same
// run, from the page cache: a normal nine-line puzzle and files whose first line is 1 MiB
// and 256 MiB long (made in /tmp, removed at the end). Ends with a table of the ratios.
//
//   bench-reader [Google Benchmark flags]   the benchmarks
//   bench-reader --rss                      peak memory of reading the 256 MiB line, in a
//                                           fresh process; exits 1 if it grows by 1 MiB or more
//
// Build in Release: -DCMAKE_BUILD_TYPE=Release -DSUDOKU_BOARD_BENCH=ON.
#include "puzzlefile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MiB = 1024 * 1024;
const char *const puzzleText = "53..7....\n6..195...\n.98....6.\n8...6...3\n4..8.3..1\n"
                               "7...2...6\n.6....28.\n...419..5\n....8..79\n";

// A file whose first line is firstLine bytes of digits, followed by eight puzzle lines;
// written through a small buffer, so that making it costs no memory.
void makeFile(const fs::path &path, std::size_t firstLine)
{
    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        throw std::runtime_error("cannot create " + path.string());
    static char block[64 * 1024];
    for (std::size_t i = 0; i < sizeof block; ++i)
        block[i] = char('1' + i % 9);
    for (std::size_t left = firstLine; left > 0;) {
        const std::size_t n = std::min(left, sizeof block);
        std::fwrite(block, 1, n, out);
        left -= n;
    }
    const char *rest = std::strchr(puzzleText, '\n');  // "\n" and rows 2 to 9
    std::fwrite(rest, 1, std::strlen(rest), out);
    if (std::fclose(out) != 0)
        throw std::runtime_error("cannot write " + path.string());
}

// The baseline: the same chunked read() into a stack buffer of the same size as the reader,
// and memchr for the first '\n' in each chunk, stopping at the first one found.
std::size_t memchrScan(const fs::path &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path.string());
    char buffer[puzzle::readChunkSize];
    std::size_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        total += std::size_t(n);
        if (std::memchr(buffer, '\n', std::size_t(n)) != nullptr)
            break;
    }
    ::close(fd);
    return total;
}

struct BenchFiles
{
    fs::path dir;
    fs::path puzzle, line1MiB, line256MiB;

    BenchFiles()
        : dir(fs::path("/tmp") / ("sudoku-board-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(dir);
        puzzle = dir / "puzzle.txt";
        line1MiB = dir / "line-1MiB.txt";
        line256MiB = dir / "line-256MiB.txt";
        makeFile(puzzle, 9);
        makeFile(line1MiB, 1 * MiB);
        makeFile(line256MiB, 256 * MiB);
        for (const auto *p : {&puzzle, &line1MiB, &line256MiB})  // page cache warm
            (void)memchrScan(*p), (void)puzzle::readPuzzleFile(*p);
    }
    BenchFiles(const BenchFiles &) = delete;
    BenchFiles &operator=(const BenchFiles &) = delete;
    ~BenchFiles()
    {
        std::error_code error;
        fs::remove_all(dir, error);
    }
};

void readerBench(benchmark::State &state, const fs::path &path)
{
    const auto size = std::int64_t(fs::file_size(path));
    for (auto _ : state) {
        puzzle::Rows rows = puzzle::readPuzzleFile(path);
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void memchrBench(benchmark::State &state, const fs::path &path)
{
    const auto size = std::int64_t(fs::file_size(path));
    for (auto _ : state) {
        std::size_t n = memchrScan(path);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(state.iterations() * size);
}

// Both in one loop, alternating which goes first, each timed on its own: the ratio is then
// taken over the same moments of a noisy machine.
void interleavedBench(benchmark::State &state, const fs::path &path)
{
    using clock = std::chrono::steady_clock;
    const double size = double(fs::file_size(path));
    clock::duration readerTime{}, memchrTime{};
    bool readerFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const auto t0 = clock::now();
            if (readerFirst == (k == 0)) {
                puzzle::Rows rows = puzzle::readPuzzleFile(path);
                benchmark::DoNotOptimize(rows);
                readerTime += clock::now() - t0;
            } else {
                std::size_t n = memchrScan(path);
                benchmark::DoNotOptimize(n);
                memchrTime += clock::now() - t0;
            }
        }
        readerFirst = !readerFirst;
    }
    const double n = double(state.iterations());
    const double rs = std::chrono::duration<double>(readerTime).count();
    const double ms = std::chrono::duration<double>(memchrTime).count();
    state.counters["reader_bytes_per_second"] = n * size / rs;
    state.counters["memchr_bytes_per_second"] = n * size / ms;
    state.counters["ratio"] = ms / rs;
}

// The console output as usual, plus the figures kept for the closing table (the median
// where --benchmark_repetitions is given, else the one run).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            Figure &f = figures_[run.run_name.function_name];
            if (f.median && !median)
                continue;
            f.median = median;
            for (const auto &[name, counter] : run.counters)
                f.values[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const
    {
        std::printf("\nreader / memchr, bytes per second, same run:\n");
        std::printf("%-12s %14s %14s %8s %20s\n", "file", "reader MB/s", "memchr MB/s", "ratio",
                    "interleaved ratio");
        for (const char *file : {"puzzle", "line-1MiB", "line-256MiB"}) {
            const double r = value(std::string("reader/") + file, "bytes_per_second");
            const double m = value(std::string("memchr/") + file, "bytes_per_second");
            const double i = value(std::string("interleaved/") + file, "ratio");
            if (r <= 0 || m <= 0)
                continue;
            std::printf("%-12s %14.1f %14.1f %8.3f", file, r / 1e6, m / 1e6, r / m);
            if (i > 0)
                std::printf(" %20.3f", i);
            std::printf("\n");
        }
    }

private:
    struct Figure
    {
        bool median = false;
        std::map<std::string, double> values;
    };

    double value(const std::string &benchmarkName, const std::string &counter) const
    {
        const auto f = figures_.find(benchmarkName);
        if (f == figures_.end())
            return 0;
        const auto v = f->second.values.find(counter);
        return v == f->second.values.end() ? 0 : v->second;
    }

    std::map<std::string, Figure> figures_;
};

// Peak resident set size of this process (VmHWM), in KiB.
long peakRssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int rssMode()
{
    BenchFiles files;  // made, and read once, before the first measurement
    (void)puzzle::readPuzzleFile(files.puzzle);
    const long base = peakRssKiB();
    const puzzle::Rows rows = puzzle::readPuzzleFile(files.line256MiB);
    const long after = peakRssKiB();
    std::printf("peak RSS (VmHWM) after the nine-line puzzle:     %8ld KiB\n", base);
    std::printf("peak RSS after reading the 256 MiB first line:   %8ld KiB  (+%ld KiB)\n", after,
                after - base);
    std::printf("first row: %s\n", rows[0].c_str());

    // The same measurement on a reader that keeps the whole line, to show that it sees it.
    std::ifstream in(files.line256MiB, std::ios::binary);
    std::string line;
    std::getline(in, line);
    const long control = peakRssKiB();
    std::printf("control, std::getline of the same line:          %8ld KiB  (+%ld KiB)\n", control,
                control - after);

    const bool ok = base > 0 && after - base < 1024;
    std::printf("%s: growth %s 1 MiB\n", ok ? "PASS" : "FAIL", ok ? "below" : "not below");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--rss") == 0)
            return rssMode();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const BenchFiles files;
    const std::pair<const char *, const fs::path *> cases[] = {
        {"puzzle", &files.puzzle}, {"line-1MiB", &files.line1MiB}, {"line-256MiB", &files.line256MiB}};
    for (const auto &[name, path] : cases) {
        const fs::path p = *path;
        benchmark::RegisterBenchmark((std::string("reader/") + name).c_str(),
                                     [p](benchmark::State &s) { readerBench(s, p); });
        benchmark::RegisterBenchmark((std::string("memchr/") + name).c_str(),
                                     [p](benchmark::State &s) { memchrBench(s, p); });
        benchmark::RegisterBenchmark((std::string("interleaved/") + name).c_str(),
                                     [p](benchmark::State &s) { interleavedBench(s, p); });
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
