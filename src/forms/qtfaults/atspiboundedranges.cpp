// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
// Qt fault: a client's Text.GetBoundedRanges call is never answered: the client waits for its
// timeout (25 s for libatspi) and the program logs "Unregistered type QList<QSpiTextRange>".
// In Qt: src/gui/accessible/linux/qspi_struct_marshallers.cpp (the range list is a metatype,
// but not registered with Qt D-Bus, so the bridge's empty answer cannot be sent).
// Measured: Qt 6.4.2 has it, 6.8.2 has it, 6.11.2 has it.
// Canary: tst_qtfaults::atspiBoundedRangesAnswered (a stock line edit's bridge on a bus of the
// test's own); x11-atspi-requests fails with "no answer to GetBoundedRanges" without the guard.
// Delete when: every Qt the program supports answers GetBoundedRanges itself (its second
// answer would then reach the bus and be dropped there as one nobody asked for).
#include "forms/qtfaults/atspiboundedranges.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>

namespace {

// The bridge's range, as it travels: start, end, text and attributes.
struct TextRange
{
    int start = 0;
    int end = 0;
    QString text;
    QDBusVariant attributes {QString()};
};

QDBusArgument &operator<<(QDBusArgument &argument, const TextRange &range)
{
    argument.beginStructure();
    argument << range.start << range.end << range.text << range.attributes;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, TextRange &range)
{
    argument.beginStructure();
    argument >> range.start >> range.end >> range.text >> range.attributes;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(TextRange)

namespace forms {

bool answerBoundedRanges(const QDBusMessage &call, const QDBusConnection &connection)
{
    if (call.interface() != u"org.a11y.atspi.Text" || call.member() != u"GetBoundedRanges")
        return false;
    static const bool registered
        = (qDBusRegisterMetaType<TextRange>(), qDBusRegisterMetaType<QList<TextRange>>(), true);
    Q_UNUSED(registered);
    return connection.send(call.createReply(QVariant::fromValue(QList<TextRange>())));
}

} // namespace forms
