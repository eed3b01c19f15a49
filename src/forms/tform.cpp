// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/tform.h"
#include "forms/fixedborder.h"

#include <QEvent>

#include <string>

namespace forms {

bool requireLayoutDescription = false;

void loadFormLayout(TForm &form, const char *className)
{
    if (!form.loadLayout() && requireLayoutDescription)
        throw LayoutNotFound(std::string(className) + " has no layout description");
}

TForm::TForm(Creation)
{
}

void TForm::setPosition(QPoint position)
{
    m_position = position;
    // move() places the outer frame's corner; setGeometry() would place the client area.
    move(position);
}

void TForm::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    if (style == bsSingle)
        prepareSingleBorder(*this);
}

bool TForm::event(QEvent *event)
{
    // The native window exists from here on, and the window system takes its border from it.
    if (event->type() == QEvent::Show && m_borderStyle == bsSingle && !m_borderHeld) {
        m_borderHeld = true;
        holdSingleBorder(*this);
    }
    return QWidget::event(event);
}

} // namespace forms
