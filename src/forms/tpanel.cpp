// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/tpanel.h"

#include <QPainter>

namespace forms {

// Paints a panel from three stored properties: each setter stores its value and asks for a
// repaint, and paintEvent resolves the TColors anew on each paint, so no QColor is kept between
// paints.
TPanel::TPanel(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TPanel::setColor(TColor color)
{
    m_color = color;
    update();
}

void TPanel::setBevelColor(TColor color)
{
    m_bevelColor = color;
    update();
}

void TPanel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, toQColor(m_color));

    const bool plain = m_bevelColor != clDefault;
    const QColor light = toQColor(plain ? m_bevelColor : clBtnHighlight);
    const QColor dark = toQColor(plain ? m_bevelColor : clBtnShadow);
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), light);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), light);
    // bottom() and right() are the last pixels inside: 99 for a width of 100 from 0. Painted after
    // the light edges, the dark ones take the top-right and bottom-left corners.
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), dark);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), dark);

    if (!m_caption.isEmpty()) {
        painter.setPen(toQColor(clBtnText));
        painter.drawText(r, Qt::AlignCenter, m_caption);
    }
}

} // namespace forms
