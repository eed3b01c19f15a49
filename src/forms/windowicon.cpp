// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/windowicon.h"

#include <QImageReader>
#include <QPixmap>

namespace forms {

// Loads one PNG per requested size and gathers the images into a single QIcon.
QList<QImage> readIconImages(const QString &pathPattern, const QList<int> &sizes)
{
    QList<QImage> images;
    for (int size : sizes) {
        QImageReader reader(pathPattern.arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        // Appended even when null, so images[i] still belongs to sizes[i].
        images.append(reader.read());
    }
    return images;
}

QIcon iconOf(const QList<QImage> &images)
{
    QIcon icon;
    // A size that failed to load becomes a null pixmap, which addPixmap ignores.
    for (const QImage &image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace forms
