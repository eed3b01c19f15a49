// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QPoint>
#include <QSize>

#include <functional>
#include <memory>

class QWidget;

namespace forms {

class TForm;

// The border bsSingle asks for, by each system's own means: fixedborder_windows.cpp on Windows,
// the FixedBorder below (fixedborder.cpp) elsewhere.

// When the style is chosen, before the native window exists.
#ifdef _WIN32
void prepareSingleBorder(TForm &form);
#else
// The size hints reach the window manager only once the native window exists.
inline void prepareSingleBorder(TForm &)
{
}
#endif

// When the window is first shown: its border stays fixed from then on.
void holdSingleBorder(TForm &form);

// What the fixed border does and why: debug messages for each decision.
Q_DECLARE_LOGGING_CATEGORY(lcFixedBorder)

// bsSingle where the window system has no "fixed but maximisable" border (X11, and Qt's other
// platforms but Windows). A fixed size (minimum = maximum) makes most X11 window managers drop
// maximise, and they ignore or misread Motif hints. So the window stays formally resizable, but
// only in steps of a whole desktop: no drag can reach another permitted size, while maximise is
// still offered. The steps are lifted while maximised. What the steps cannot stop (a keyboard
// resize moves by one whole step, any program may resize the window) is answered by asking for
// the normal size again.
//
// Decided on the window manager's events, each answered once: the window's new size or place
// (a ConfigureNotify) and its new state (_NET_WM_STATE).
class FixedBorder : public QObject
{
public:
    // What the window system tells of the window and what can be asked of it: through Qt, or
    // from the X11 window manager itself (fixedborder_x11.cpp).
    class WindowManager
    {
    public:
        virtual ~WindowManager() = default;
        virtual bool isMaximized() const = 0;
        // Sends the size hints the window's widget setters wrote.
        virtual void sendHints() = 0;
        virtual void askForGeometry(QPoint position, QSize size) = 0;
        // Asks to maximise a window that is maximised already, in the directions it is. True when
        // the manager answers through FixedBorder::maximizedAgain() once it has taken every
        // request sent for it.
        virtual bool askForMaximizedAgain() = 0;
    };

    // Holds window's border from its size and place now; a child of window. Made when the
    // window is first shown.
    explicit FixedBorder(QWidget *window);
    ~FixedBorder() override;

    // Decides once the events that came together are all handled; also for an event of the
    // window manager that Qt's events on the window do not show.
    void decideSoon(const char *why);
    // The manager has taken the requests of askForMaximizedAgain(), and any sent before them.
    void maximizedAgain();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void decide();
    void hold();
    void release();

    QWidget *m_window;
    std::unique_ptr<WindowManager> m_manager;
    QSize m_normalSize;
    QPoint m_normalPosition;
    bool m_held = false;
    bool m_decisionPosted = false;
    bool m_geometryChanged = false;
    bool m_maximized = false;
    // Maximised, and the manager's size for it not yet seen.
    bool m_maximizedSizeAwaited = false;
    // The manager was asked to maximise again and has not yet taken all of it: the states in
    // between are the requests' own.
    bool m_maximizingAgain = false;
};

// The X11 window manager of window, or null when the window is not on X11. Built where Qt and
// the program have X11 (SUDOKU_BOARD_XCB).
std::unique_ptr<FixedBorder::WindowManager> x11WindowManager(QWidget *window, FixedBorder &border);

} // namespace forms
