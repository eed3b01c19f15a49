// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/fontselection.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QTimer>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformfontdatabase.h>
#include <qpa/qplatformintegration.h>

#include <windows.h>

namespace forms {

namespace {

// QFontEngineMulti tries at most this many fallback faces for a character; a list of the
// application's own this long leaves Qt's list, which holds every face, untried.
constexpr qsizetype qtFallbackLimit = 255;

// Qt 6.4's Windows font engine reads a face's outline metrics without checking that GDI gave
// any, as soon as the face has a character map (QWindowsFontEngine::getCMap()); a face with
// bitmaps only has none, and the read runs past a zero-sized block.
bool loadable(HDC dc, const QString &family)
{
    LOGFONTW request {};
    if (family.size() >= LF_FACESIZE)
        return true; // GDI cannot be asked for it, nor can Qt
    request.lfHeight = -37;
    request.lfCharSet = DEFAULT_CHARSET;
    family.toWCharArray(request.lfFaceName);
    const HFONT font = CreateFontIndirectW(&request);
    if (!font)
        return true;
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    constexpr DWORD cmapTag = 'c' | 'm' << 8 | 'a' << 16 | DWORD('p') << 24;
    const bool hasCharacterMap = (metrics.tmPitchAndFamily & TMPF_TRUETYPE)
        || GetFontData(dc, cmapTag, 0, nullptr, 0) != GDI_ERROR;
    const bool hasOutlineMetrics = GetOutlineTextMetricsW(dc, 0, nullptr) != 0;
    SelectObject(dc, previous);
    DeleteObject(font);
    return !hasCharacterMap || hasOutlineMetrics;
}

} // namespace

QStringList loadableFallbacks(const QString &family)
{
    static QHash<QString, QStringList> lists; // the main thread's, as Qt's font database
    if (const auto found = lists.constFind(family); found != lists.constEnd())
        return *found;

    // Qt's own list for a character no face of the family has, the one it would walk. Only
    // families the database holds, as Qt keeps; a name it does not know would make it search.
    const QStringList qtOrder
        = QGuiApplicationPrivate::platformIntegration()->fontDatabase()->fallbacksForFamily(
            family, QFont::StyleNormal, QFont::AnyStyle, QChar::Script_Common);
    QSet<QString> known;
    for (const QString &name : QFontDatabase::families())
        known.insert(name.toCaseFolded());

    QStringList result {family};
    static QHash<QString, bool> checked;
    const HDC dc = GetDC(nullptr);
    for (const QString &name : qtOrder) {
        if (result.size() > qtFallbackLimit)
            break;
        const QString key = name.toCaseFolded();
        if (!known.contains(key))
            continue;
        auto verdict = checked.find(key);
        // A face that scales has outlines, and GDI their metrics; asking GDI opens the face's
        // file, which for hundreds of faces costs more than the rest of the start.
        if (verdict == checked.end())
            verdict = checked.insert(
                key, QFontDatabase::isSmoothlyScalable(name) || loadable(dc, name));
        if (*verdict)
            result.append(name);
    }
    ReleaseDC(nullptr, dc);
    // The rest are the family itself, which Qt finds in its cache: nothing new is tried.
    while (result.size() <= qtFallbackLimit)
        result.append(family);
    lists.insert(family, result);
    return result;
}

namespace {

// Once the first window has painted: Qt asks for its whole list of fallback faces as soon as a
// font names fallbacks of its own, which has it enumerate every face on the system; after the
// first paint that costs the start nothing. Text needs a fallback face only after the user's
// first action, which comes later.
class AfterFirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            QTimer::singleShot(0, qApp, applyLoadableFallbacks);
            deleteLater();
            qApp->removeEventFilter(this);
        }
        return false;
    }

private:
    static void applyLoadableFallbacks()
    {
        QFont font = QApplication::font();
        font.setFamilies(loadableFallbacks(font.family()));
        QApplication::setFont(font);
        // The cells, whose layout names their own family.
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
                QFont cellFont = edit->font();
                cellFont.setFamilies(loadableFallbacks(cellFont.family()));
                edit->setFont(cellFont);
            }
        }
    }
};

} // namespace

void keepFallbacksLoadable()
{
    qApp->installEventFilter(new AfterFirstPaint(qApp));
}

} // namespace forms
