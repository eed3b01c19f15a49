// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <QIcon>
#include <QList>
#include <QString>

namespace forms {

enum class PngIconRead {
    // Each image when a size first asks for it.
    WhenAsked,
    // All at once on another thread, for a window system that asks for every size as soon as
    // a window is created.
    AllAhead,
};

// An icon of square PNG images, one file per size: pathPattern with %1 for the size in pixels.
// Images are read as PNG, without guessing their format. Sizes, scaling and generated modes
// follow QIcon::addFile's icons.
QIcon pngIcon(
    const QString &pathPattern, const QList<int> &sizes, PngIconRead read = PngIconRead::WhenAsked);

} // namespace forms
