// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <QIcon>
#include <QList>
#include <QString>

namespace forms {

// An icon of square PNG images, one file per size: pathPattern with %1 for the size in pixels.
// Each image is read, as PNG without guessing its format, only when a size first asks for it.
// Sizes, scaling and generated modes follow QIcon::addFile's icons.
QIcon pngIcon(const QString &pathPattern, const QList<int> &sizes);

} // namespace forms
