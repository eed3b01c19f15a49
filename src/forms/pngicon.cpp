// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/pngicon.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <future>
#include <map>

namespace forms {

namespace {

// Serves an icon from square PNG files, one per size, decoded on demand or ahead on a worker
// thread. paint() asks pixmap() for device pixels; pixmap() takes the best fitting image from
// image(), scales it to actualSize() and lets the style derive the other modes. image() keeps each
// size it has loaded, so later requests do not read the file again. A file that cannot be opened
// or decoded gives a null image, which is kept and returned as a null pixmap.
QImage readPng(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// QIcon::addFile reads every file at once and lets each image plugin guess its format: that
// decodes all sizes and loads the gif, ico and jpeg plugins before the window is even created.
class PngIconEngine : public QIconEngine
{
public:
    PngIconEngine(const QString &pathPattern, QList<int> sizes, PngIconRead read)
        : m_pathPattern(pathPattern)
        , m_sizes(std::move(sizes))
    {
        // bestSize() relies on ascending order.
        std::sort(m_sizes.begin(), m_sizes.end());
        if (read == PngIconRead::AllAhead) {
            // The task works on its own copies of the pattern and sizes, so it never touches the
            // engine. It yields QImage because QPixmap belongs to the GUI thread. The future is
            // shared so that clone() can copy it.
            m_ahead = std::async(std::launch::async, [pathPattern, sizes = m_sizes] {
                std::map<int, QImage> images;
                for (int s : sizes)
                    images.emplace(s, readPng(pathPattern.arg(s)));
                return images;
            }).share();
        }
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        if (m_sizes.isEmpty() || size.isEmpty())
            return {};
        const int best = bestSize(size);
        QSize actual(best, best);
        // Shrinks to fit but never enlarges: with sizes 16 and 32, a request for 20x20 picks 32
        // and gives 20x20, while 64x64 gives 32x32. A request for 40x20 also picks 32 and is
        // fitted to 20x20.
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (m_sizes.isEmpty() || size.isEmpty())
            return {};
        QPixmap pm = image(bestSize(size));
        const QSize actual = actualSize(size, mode, state);
        if (!pm.isNull() && pm.size() != actual)
            pm = pm.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The style needs a QApplication; under a plain QGuiApplication the normal image serves
        // every mode.
        if (!pm.isNull() && mode != QIcon::Normal && qobject_cast<QApplication *>(qApp)) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pm, &option);
            if (!generated.isNull())
                pm = generated;
        }
        return pm;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // At a ratio of 2, a 16x16 rect asks for 32x32 pixels, which keeps the icon sharp.
        const qreal ratio = painter->device()->devicePixelRatio();
        QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pm);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        // As for addFile's icons, whose images are all of the normal mode and the off state.
        QList<QSize> result;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (int s : std::as_const(m_sizes))
                result.append(QSize(s, s));
        }
        return result;
    }

    QIconEngine *clone() const override { return new PngIconEngine(*this); }
    QString key() const override { return QStringLiteral("forms::PngIconEngine"); }
    bool isNull() override { return m_sizes.isEmpty(); }

private:
    // As QIcon picks among its images: the smallest that covers the area asked for, else the
    // largest.
    int bestSize(const QSize &size) const
    {
        // 64-bit products cannot overflow here. Callers rule out an empty list, on which last()
        // would be invalid.
        const qint64 area = qint64(size.width()) * size.height();
        for (int s : m_sizes) {
            if (qint64(s) * s >= area)
                return s;
        }
        return m_sizes.last();
    }

    QPixmap image(int size)
    {
        // The first request waits for the worker to finish, then converts all its images on the
        // calling thread. Clearing the future makes this happen once and drops this engine's hold
        // on the decoded images.
        if (m_ahead.valid()) {
            for (const auto &[s, image] : m_ahead.get())
                m_images.emplace(s, QPixmap::fromImage(image));
            m_ahead = {};
        }
        auto found = m_images.find(size);
        if (found == m_images.end())
            found = m_images.emplace(size, QPixmap::fromImage(readPng(m_pathPattern.arg(size))))
                        .first;
        return found->second;
    }

    QString m_pathPattern;
    QList<int> m_sizes;
    std::map<int, QPixmap> m_images;
    std::shared_future<std::map<int, QImage>> m_ahead;
};

} // namespace

QIcon pngIcon(const QString &pathPattern, const QList<int> &sizes, PngIconRead read)
{
    return QIcon(new PngIconEngine(pathPattern, sizes, read));
}

} // namespace forms
