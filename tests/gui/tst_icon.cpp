// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "testmain.h"

#include "forms/pngicon.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

const QString resourcePattern = QStringLiteral(":/icon-%1.png");
const QList<int> iconSizes = {SUDOKU_BOARD_ICON_SIZES};

// The window icon as QIcon::addFile builds it, which the program's icon must match.
QIcon addFileIcon()
{
    QIcon icon;
    for (int size : iconSizes)
        icon.addFile(resourcePattern.arg(size), QSize(size, size));
    return icon;
}

// The pixels as the X11 window icon carries them.
QImage argb(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestIcon : public QObject
{
    Q_OBJECT

private slots:
    // First, while no other icon in this process has read an image.
    void loadsNoImagePlugin()
    {
#ifdef Q_OS_LINUX
        const QIcon icon = forms::pngIcon(resourcePattern, iconSizes);
        for (const QSize &size : icon.availableSizes())
            QVERIFY(!icon.pixmap(size).isNull());
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY2(!maps.readAll().contains("/imageformats/"), "an image format plugin was loaded");
#else
        QSKIP("reads /proc/self/maps");
#endif
    }

    // An image is read only when a size first asks for it.
    void readsEachImageWhenAsked()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pattern = dir.filePath(QStringLiteral("icon-%1.png"));
        // Copies of resources are read-only, which on Windows also keeps them from removal.
        for (int size : {16, 32}) {
            QVERIFY(QFile::copy(resourcePattern.arg(size), pattern.arg(size)));
            QVERIFY(QFile::setPermissions(
                pattern.arg(size), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        const QIcon icon = forms::pngIcon(pattern, {16, 32});
        QVERIFY(!icon.pixmap(QSize(16, 16)).isNull());
        QVERIFY(QFile::remove(pattern.arg(32)));
        QVERIFY(icon.pixmap(QSize(32, 32)).isNull());
        // What was read stays.
        QVERIFY(QFile::remove(pattern.arg(16)));
        QVERIFY(!icon.pixmap(QSize(16, 16)).isNull());
    }

    void sameAsAddFile_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("read");
        const int whenAsked = int(forms::PngIconRead::WhenAsked);
        const int allAhead = int(forms::PngIconRead::AllAhead);
        for (int s : iconSizes) {
            QTest::addRow("%d px", s) << QSize(s, s) << int(QIcon::Normal) << whenAsked;
            QTest::addRow("%d px, read ahead", s) << QSize(s, s) << int(QIcon::Normal) << allAhead;
        }
        QTest::newRow("between sizes") << QSize(24, 24) << int(QIcon::Normal) << whenAsked;
        QTest::newRow("below the smallest") << QSize(8, 8) << int(QIcon::Normal) << whenAsked;
        QTest::newRow("above the largest") << QSize(300, 300) << int(QIcon::Normal) << whenAsked;
        QTest::newRow("not square") << QSize(40, 20) << int(QIcon::Normal) << whenAsked;
        QTest::newRow("disabled") << QSize(32, 32) << int(QIcon::Disabled) << whenAsked;
        QTest::newRow("selected") << QSize(48, 48) << int(QIcon::Selected) << whenAsked;
    }

    // Sizes, scaling and pixels are those of the icon QIcon::addFile builds from the same files.
    void sameAsAddFile()
    {
        QFETCH(QSize, size);
        QFETCH(int, mode);
        QFETCH(int, read);
        const auto m = QIcon::Mode(mode);
        QIcon expected = addFileIcon();
        QIcon icon = forms::pngIcon(resourcePattern, iconSizes, forms::PngIconRead(read));
        QCOMPARE(icon.availableSizes(m), expected.availableSizes(m));
        QCOMPARE(icon.actualSize(size, m), expected.actualSize(size, m));
        const QImage image = argb(icon.pixmap(size, m));
        QVERIFY(!image.isNull());
        QCOMPARE(image, argb(expected.pixmap(size, m)));
    }
};

SUDOKU_TEST_MAIN(TestIcon)
#include "tst_icon.moc"
