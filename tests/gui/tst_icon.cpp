// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "testmain.h"

#include "forms/windowicon.h"

#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

const QString resourcePattern = QStringLiteral(":/icon-%1.png");
const QList<int> iconSizes = {SUDOKU_BOARD_ICON_SIZES};

// The pixels as the X11 window icon carries them.
QImage argb(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

enum class File { Png, BmpNamedPng, TruncatedPng, Missing };

} // namespace

Q_DECLARE_METATYPE(File)

class TestIcon : public QObject
{
    Q_OBJECT

private slots:
    // First, while no other icon in this process has read an image.
    void loadsNoImagePlugin()
    {
#ifdef Q_OS_LINUX
        const QIcon icon = forms::iconOf(forms::readIconImages(resourcePattern, iconSizes));
        QCOMPARE(icon.availableSizes().size(), iconSizes.size());
        for (const QSize &size : icon.availableSizes())
            QVERIFY(!icon.pixmap(size).isNull());
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY2(!maps.readAll().contains("/imageformats/"), "an image format plugin was loaded");
#else
        QSKIP("reads /proc/self/maps");
#endif
    }

    // Each file is read as PNG, whatever its content: anything else is no image, and the icon
    // leaves its size out.
    void readsPngAlone_data()
    {
        QTest::addColumn<File>("file");
        QTest::addColumn<bool>("read");
        QTest::newRow("png") << File::Png << true;
        QTest::newRow("bmp named png") << File::BmpNamedPng << false;
        QTest::newRow("png cut short") << File::TruncatedPng << false;
        QTest::newRow("missing") << File::Missing << false;
    }

    void readsPngAlone()
    {
        QFETCH(File, file);
        QFETCH(bool, read);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pattern = dir.filePath(QStringLiteral("icon-%1.png"));
        const QImage image32(resourcePattern.arg(32));
        QVERIFY(!image32.isNull());
        QVERIFY(QImage(resourcePattern.arg(16)).save(pattern.arg(16), "png"));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(image32.save(&buffer, file == File::BmpNamedPng ? "bmp" : "png"));
        if (file == File::TruncatedPng)
            bytes.truncate(bytes.size() / 2);
        if (file != File::Missing) {
            QFile out(pattern.arg(32));
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(bytes), bytes.size());
        }

        const QList<QImage> images = forms::readIconImages(pattern, {16, 32});
        QCOMPARE(images.size(), 2);
        QVERIFY(!images.at(0).isNull());
        QCOMPARE(!images.at(1).isNull(), read);
        if (read)
            QCOMPARE(images.at(1), image32.convertToFormat(images.at(1).format()));
        const QList<QSize> expected
            = read ? QList<QSize> {{16, 16}, {32, 32}} : QList<QSize> {{16, 16}};
        QCOMPARE(forms::iconOf(images).availableSizes(), expected);
    }

    void embeddedImages_data()
    {
        QTest::addColumn<int>("size");
        for (int s : iconSizes)
            QTest::addRow("%d px", s) << s;
    }

    // Each embedded image has the size its name says, and the window icon at that size is
    // that image, not another one scaled.
    void embeddedImages()
    {
        QFETCH(int, size);
        const QImage file(resourcePattern.arg(size));
        QVERIFY(!file.isNull());
        QCOMPARE(file.size(), QSize(size, size));
        const QIcon icon = forms::iconOf(forms::readIconImages(resourcePattern, iconSizes));
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        QCOMPARE(argb(icon.pixmap(QSize(size, size))), argb(QPixmap::fromImage(file)));
    }
};

SUDOKU_TEST_MAIN(TestIcon)
#include "tst_icon.moc"
