// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

namespace forms {

// The images of an icon: square PNGs, one file per size, at pathPattern with %1 for the size in
// pixels. Each is read as PNG, its format given, so that no image plugin is loaded to guess it;
// one that cannot be read so is a null image.
QList<QImage> readIconImages(const QString &pathPattern, const QList<int> &sizes);

// The icon of those images. Sizes, scaling and the
// generated modes are QIcon's own.
QIcon iconOf(const QList<QImage> &images);

} // namespace forms
