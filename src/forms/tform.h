// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <QPoint>
#include <QTimer>
#include <QWidget>

namespace forms {

// A top-level window built from a layout description.
//
// Subclasses override loadLayout() to build their components from their layout description;
// the base has none. The window's screen position and border come from the description too.
class TForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPoint position READ position WRITE setPosition)
    Q_PROPERTY(BorderStyle borderStyle READ borderStyle WRITE setBorderStyle)

public:
    // bsSingle: a fixed border that the user cannot drag, while minimise and maximise stay.
    enum BorderStyle { bsSizeable, bsSingle };
    Q_ENUM(BorderStyle)

    explicit TForm(QWidget *parent = nullptr);

    // Builds the components; false when the class has no layout description.
    virtual bool loadLayout() { return false; }

    QPoint position() const { return m_position; }
    void setPosition(QPoint position);
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void holdFixedBorder();
    void releaseFixedBorder();
    void sendHints();
    void syncFixedBorder();
    bool maximizedByWindowManager() const;
    void askForNormalGeometry();
    void askForMaximizedAgain();

    QPoint m_position;
    BorderStyle m_borderStyle = bsSizeable;
    QSize m_normalSize;
    QPoint m_normalPosition;
    bool m_held = false;
    bool m_maximizeAskedAgain = false;
    int m_normalSizeAsked = 0;
    QTimer m_sync;
};

} // namespace forms
