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
//   bench-reader --file=PATH [flags]        the same four benchmarks on PATH as well ("file"),
//                                           such as a 4 GiB line, which is too big to make here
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

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MiB = 1024 * 1024;
const char *const puzzleText = "84173....\n37.2594..\n..9......\n...5.2846\n....6..79\n"
                               "......5..\n4.5...93.\n.6.....5.\n2.......7\n";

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
    const char *rest = std::strchr(puzzleText, '\n'); // "\n" and rows 2 to 9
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
    alignas(64) char buffer[puzzle::readChunkSize];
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

// The reader's line splitting alone: the same plain open() and read() as memchrScan, the
// bytes fed to puzzle::RowSplitter until it is done. Against memchrScan it measures the scan
// for the first of three bytes; readPuzzleFile adds its open mode (fstat, the read lease).
puzzle::Rows splitterScan(const fs::path &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path.string());
    alignas(64) char buffer[puzzle::readChunkSize];
    puzzle::RowSplitter splitter;
    while (!splitter.done()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        splitter.feed(std::string_view(buffer, std::size_t(n)));
    }
    ::close(fd);
    return splitter.finish();
}

struct BenchFiles
{
    fs::path dir;
    fs::path puzzle, line1MiB, line256MiB;

    BenchFiles()
        : dir(fs::path("/tmp") / ("sudoku-board-bench-" + std::to_string(::getpid())))
    {
        removeStale();
        fs::create_directories(dir);
        puzzle = dir / "puzzle.txt";
        line1MiB = dir / "line-1MiB.txt";
        line256MiB = dir / "line-256MiB.txt";
        makeFile(puzzle, 9);
        makeFile(line1MiB, 1 * MiB);
        makeFile(line256MiB, 256 * MiB);
        for (const auto *p : {&puzzle, &line1MiB, &line256MiB}) // page cache warm
            (void)memchrScan(*p), (void)puzzle::readPuzzleFile(*p);
    }
    BenchFiles(const BenchFiles &) = delete;
    BenchFiles &operator=(const BenchFiles &) = delete;
    ~BenchFiles()
    {
        std::error_code error;
        fs::remove_all(dir, error);
    }

    // The files of runs that were killed (Ctrl-C, or a closed pipe) before they could clean up.
    static void removeStale()
    {
        const std::string prefix = "sudoku-board-bench-";
        std::error_code error;
        for (const auto &entry : fs::directory_iterator("/tmp", error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0)
                continue;
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                fs::remove_all(entry.path(), error);
        }
    }
};

// One way of reading the file, in bytes per second.
template <class Read> void readBench(benchmark::State &state, const fs::path &path, Read read)
{
    const auto size = std::int64_t(fs::file_size(path));
    for (auto _ : state) {
        auto result = read(path);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * size);
}

// All three in one loop, in turn going first, each timed on its own: the ratios are then
// taken over the same moments of a noisy machine.
void interleavedBench(benchmark::State &state, const fs::path &path)
{
    using clock = std::chrono::steady_clock;
    const double size = double(fs::file_size(path));
    clock::duration readerTime {}, splitterTime {}, memchrTime {};
    int first = 0;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            const int which = (first + k) % 3;
            const auto t0 = clock::now();
            if (which == 0) {
                puzzle::Rows rows = puzzle::readPuzzleFile(path);
                benchmark::DoNotOptimize(rows);
                readerTime += clock::now() - t0;
            } else if (which == 1) {
                puzzle::Rows rows = splitterScan(path);
                benchmark::DoNotOptimize(rows);
                splitterTime += clock::now() - t0;
            } else {
                std::size_t n = memchrScan(path);
                benchmark::DoNotOptimize(n);
                memchrTime += clock::now() - t0;
            }
        }
        first = (first + 1) % 3;
    }
    const double n = double(state.iterations());
    const auto seconds = [](clock::duration d) { return std::chrono::duration<double>(d).count(); };
    state.counters["reader_bytes_per_second"] = n * size / seconds(readerTime);
    state.counters["splitter_bytes_per_second"] = n * size / seconds(splitterTime);
    state.counters["memchr_bytes_per_second"] = n * size / seconds(memchrTime);
    state.counters["ratio"] = seconds(memchrTime) / seconds(readerTime);
    state.counters["scan_ratio"] = seconds(memchrTime) / seconds(splitterTime);
}

// The console output as usual, plus the figures kept for the closing table (the median
// where --benchmark_repetitions is given, else the one run).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal (our own reporter does not see --benchmark_color).
    RatioReporter()
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
    {
    }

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
        std::printf("\nbytes per second against read() + memchr of the same file, same run\n"
                    "(reader = readPuzzleFile; splitter = plain open/read + RowSplitter;\n"
                    "MB = 10^6 bytes, where Google Benchmark's G/s above are 2^30 bytes):\n");
        std::printf("%-12s %12s %12s %12s %8s %8s %12s %12s\n", "file", "reader MB/s", "splitter",
            "memchr", "reader", "splitter", "interleaved", "interleaved");
        std::printf("%-12s %12s %12s %12s %8s %8s %12s %12s\n", "", "", "MB/s", "MB/s", "ratio",
            "ratio", "reader", "splitter");
        for (const char *file : {"puzzle", "line-1MiB", "line-256MiB", "file"}) {
            const double r = value(std::string("reader/") + file, "bytes_per_second");
            const double s = value(std::string("splitter/") + file, "bytes_per_second");
            const double m = value(std::string("memchr/") + file, "bytes_per_second");
            const double ir = value(std::string("interleaved/") + file, "ratio");
            const double is = value(std::string("interleaved/") + file, "scan_ratio");
            if (r <= 0 || s <= 0 || m <= 0)
                continue;
            std::printf("%-12s %12.1f %12.1f %12.1f %8.3f %8.3f", file, r / 1e6, s / 1e6, m / 1e6,
                r / m, s / m);
            if (ir > 0 && is > 0)
                std::printf(" %12.3f %12.3f", ir, is);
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
    BenchFiles files; // made, and read once, before the first measurement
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

    fs::path given;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--file=", 7) == 0) {
            given = argv[i] + 7;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const BenchFiles files;
    std::vector<std::pair<const char *, const fs::path *>> cases = {{"puzzle", &files.puzzle},
        {"line-1MiB", &files.line1MiB}, {"line-256MiB", &files.line256MiB}};
    if (!given.empty())
        cases.emplace_back("file", &given);
    for (const auto &[name, path] : cases) {
        const fs::path p = *path;
        benchmark::RegisterBenchmark((std::string("reader/") + name).c_str(),
            [p](benchmark::State &s) { readBench(s, p, puzzle::readPuzzleFile); });
        benchmark::RegisterBenchmark((std::string("splitter/") + name).c_str(),
            [p](benchmark::State &s) { readBench(s, p, splitterScan); });
        benchmark::RegisterBenchmark((std::string("memchr/") + name).c_str(),
            [p](benchmark::State &s) { readBench(s, p, memchrScan); });
        benchmark::RegisterBenchmark((std::string("interleaved/") + name).c_str(),
            [p](benchmark::State &s) { interleavedBench(s, p); });
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
