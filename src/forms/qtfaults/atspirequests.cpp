// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
// Qt fault: Qt's AT-SPI bridge takes a client's call as it comes: InsertText pads the text to
// the length sent with whatever memory lies beyond it, GetRangeExtents asks for every offset of
// the range (2^31 of them for the largest), and a call with too few arguments ends the program.
// In Qt: src/gui/accessible/linux/atspiadaptor.cpp (the handlers read arguments by position).
// Measured: Qt 6.4.2, 6.8.2 and 6.11.2 have all three.
// This works only because QDBusMessage::setArguments does not detach
// (src/dbus/qdbusmessage.cpp): a copy of the call changes the call that the bridge handles.
// Canary: tst_qtfaults::dbusMessageCopySharesArguments, for the faults
// tst_qtfaults::atspiCallsTakenAsTheyCome
// Delete when: every Qt the program supports mends all three; and rewrite it at once when that
// canary fails, for then this changes nothing.
#include "forms/qtfaults/atspirequests.h"

#include "forms/qtfaults/atspiboundedranges.h"
#include "forms/qtfaults/dbusreadlimit.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QThread>

#include <algorithm>
#include <climits>
#include <utility>

// Exported by Qt D-Bus without a public header, for tools that watch a program's calls: every
// hook sees each incoming method call in the main thread before the call is handled, and the
// message it sees shares its arguments with the one that is handled.
void qDBusAddSpyHook(void (*hook)(const QDBusMessage &));

namespace forms {

namespace {

// Qt's bridge opens its connection to the accessibility bus under this name.
QDBusConnection bridgeConnection()
{
    return QDBusConnection(QStringLiteral("a11y"));
}

// The accessible object at a path of Qt's bridge: the application's root, or a prefix and the
// object's id.
QAccessibleInterface *objectAt(const QString &path)
{
    static const QString prefix = QStringLiteral("/org/a11y/atspi/accessible/");
    if (!path.startsWith(prefix))
        return nullptr;
    const QStringView name = QStringView(path).mid(prefix.size());
    if (name == u"root")
        return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    bool isNumber = false;
    const QAccessible::Id id = name.toUInt(&isNumber);
    return isNumber ? QAccessible::accessibleInterface(id) : nullptr;
}

QAccessibleTextInterface *textAt(const QString &path)
{
    QAccessibleInterface *object = objectAt(path);
    return object ? object->textInterface() : nullptr;
}

// The bridge unites the rectangles from the start to the end offset, both included, and takes
// an end of -1 as the end of the text. An offset outside the text has no rectangle, so one
// before the text and one after it stand for all others.
QList<QVariant> limitedRange(const QList<QVariant> &arguments, qsizetype size)
{
    const int count = int(std::min<qsizetype>(size, INT_MAX - 1));
    const int start = arguments.at(0).toInt();
    const int end = arguments.at(1).toInt();
    QList<QVariant> limited = arguments;
    limited[0] = std::clamp(start, -1, count);
    limited[1] = end == -1 ? -1 : std::clamp(end, -2, count);
    return limited;
}

// A length beyond the text sent, or below nothing, becomes the text's own.
QList<QVariant> limitedInsert(const QList<QVariant> &arguments)
{
    QList<QVariant> limited = arguments;
    const qsizetype size = arguments.at(1).toString().size();
    limited[2] = int(std::clamp<qsizetype>(arguments.at(2).toInt(), 0, size));
    return limited;
}

// Qt fault: an editable-text call to an object without editable text of its own (the root,
// the window, the button, the panels, the error report) edits a copy of the object's text
// as the call's offsets say, unchecked: an end before the start reads and writes outside
// the copy, and a position far beyond it pads the copy with spaces up to there, gigabytes
// for the largest. The object ignores the copy in the end, so the offsets are bounded to its
// text, which changes nothing it shows and costs no more than the text. Measured on Qt 6.4.2
// and 6.8.2 alike: DeleteText or CutText (0, -1000) on the root ends the program, InsertText
// at 2^31 - 1 takes 2.2 to 2.7 s (src/gui/accessible/linux/atspiadaptor.cpp,
// replaceTextFallback). x11-atspi-requests fails without it.
QList<QVariant> limitedEdit(const QString &member, const QList<QVariant> &arguments, int size)
{
    QList<QVariant> limited = arguments;
    const auto place
        = [size](const QVariant &offset) { return std::clamp(offset.toInt(), 0, size); };
    if (member == u"CopyText" || member == u"CutText" || member == u"DeleteText") {
        const int start = place(arguments.at(0));
        const int end = arguments.at(1).toInt();
        limited[0] = start;
        limited[1] = end == -1 ? size : std::clamp(end, start, size);
    } else if (member == u"InsertText" || member == u"PasteText") {
        limited[0] = place(arguments.at(0));
    }
    return limited;
}

// The bridge reads a call's arguments by position, without looking at how many came, so a call
// with too few ended the program. None of its methods reads more than seven; those missing
// arrive as nothing, which it reads as 0 or an empty text.
constexpr qsizetype bridgeArguments = 7;

void limitRequest(const QDBusMessage &call)
{
    // Calls from this process itself are seen on the caller's thread; none of them is changed.
    const QCoreApplication *application = QCoreApplication::instance();
    if (call.type() != QDBusMessage::MethodCallMessage || !application
        || QThread::currentThread() != application->thread())
        return;
    if (!call.path().startsWith(u"/org/a11y/atspi/"))
        return;
    QList<QVariant> limited = call.arguments();
    while (limited.size() < bridgeArguments)
        limited.append(QVariant());
    // Whatever the types sent, read as the bridge reads them.
    if (call.interface() == u"org.a11y.atspi.Text" && call.member() == u"GetRangeExtents") {
        if (const QAccessibleTextInterface *text = textAt(call.path()))
            limited = limitedRange(limited, text->characterCount());
    } else if (call.interface() == u"org.a11y.atspi.EditableText") {
        if (call.member() == u"InsertText")
            limited = limitedInsert(limited);
        // The bridge's own copy of the text is taken as the object's text interface, or else
        // its value, gives it.
        QAccessibleInterface *object = objectAt(call.path());
        if (object && !object->editableTextInterface()) {
            const QAccessibleTextInterface *text = object->textInterface();
            const qsizetype size
                = text ? text->characterCount() : object->text(QAccessible::Value).size();
            limited = limitedEdit(call.member(), limited, int(std::min<qsizetype>(size, INT_MAX)));
        }
    }
    if (limited != call.arguments()) {
        QDBusMessage shared = call;
        shared.setArguments(limited);
        if (call.arguments() != limited) {
            static bool warned = false;
            if (!std::exchange(warned, true))
                qWarning("This Qt copies a D-Bus call's arguments when they change: "
                         "accessibility requests are not limited to the text they name.");
        }
    }
    // Only where the bridge reaches its text handler, which answers nothing here; the bridge
    // still reads the call, with its arguments limited as above.
    if (textAt(call.path()))
        answerBoundedRanges(call, bridgeConnection());
}

// Qt's bridge turns accessibility on right after it connects to the accessibility bus, before
// it shows any object there.
class BridgeConnection : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            keepReadingLargeCalls(bridgeConnection());
    }
};

bool install()
{
    qDBusAddSpyHook(limitRequest);
    static BridgeConnection bridge;
    QAccessible::installActivationObserver(&bridge);
    bridge.accessibilityActiveChanged(QAccessible::isActive());
    return true;
}

} // namespace

void limitAtSpiRequests()
{
    static const bool installed = install();
    Q_UNUSED(installed);
}

} // namespace forms
