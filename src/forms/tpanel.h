// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include "forms/tcolor.h"

#include <QWidget>

namespace forms {

// A flat rectangle in one colour with a one-pixel raised bevel and a centred caption.
// It never takes focus.
class TPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(forms::TColor color READ color WRITE setColor)
    Q_PROPERTY(forms::TColor bevelColor READ bevelColor WRITE setBevelColor)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)

public:
    explicit TPanel(QWidget *parent = nullptr);

    TColor color() const { return m_color; }
    void setColor(TColor color);
    // clDefault draws the bevel in the usual highlight and shadow.
    TColor bevelColor() const { return m_bevelColor; }
    void setBevelColor(TColor color);
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TColor m_color = clBtnFace;
    TColor m_bevelColor = clDefault;
    QString m_caption;
};

} // namespace forms
