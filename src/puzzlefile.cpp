// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// readPuzzleFile: the file's bytes, in chunks, through the line rules (rowsplitter.cpp),
// from a file opened the way each system allows (inputfile_posix.cpp, inputfile_windows.cpp).
#include "puzzlefile.h"
#include "inputfile.h"

namespace puzzle {

Rows readPuzzleFile(const std::filesystem::path &path)
{
    detail::InputFile file(path);
    RowSplitter splitter;
    alignas(64) char buffer[readChunkSize];
    while (!splitter.done()) {
        const std::size_t got = file.read(buffer, sizeof buffer);
        if (got == 0)
            break; // end of file: the lines not reached are empty (rule 4)
        splitter.feed(std::string_view(buffer, got));
    }
    file.close(); // released as soon as the nine lines are read
    return splitter.finish();
}

} // namespace puzzle
