// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <QPoint>
#include <QWidget>

#include <memory>
#include <stdexcept>

namespace forms {

// When set, creating a window whose class has no layout description fails instead of
// showing an empty window.
extern bool requireLayoutDescription;

// A window class without a layout description was created while that is required.
class LayoutNotFound : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

template <class T> std::unique_ptr<T> newForm();

// A top-level window built from a layout description.
//
// Subclasses override loadLayout() to build their components from their layout description;
// the base has none. The window's screen position and border come from the description too.
// Only newForm() (and CreateForm, through it) makes a window, so none exists without its
// components: a subclass's constructor takes the Creation it is given and passes it on.
class TForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPoint position READ position WRITE setPosition)
    Q_PROPERTY(BorderStyle borderStyle READ borderStyle WRITE setBorderStyle)

public:
    // bsSingle: a fixed border that the user cannot drag, while minimise and maximise stay.
    enum BorderStyle { bsSizeable, bsSingle };
    Q_ENUM(BorderStyle)

    class Creation
    {
        Creation() = default;
        template <class T> friend std::unique_ptr<T> newForm();
    };

    explicit TForm(Creation);

    // Builds the components; false when the class has no layout description.
    virtual bool loadLayout() { return false; }

    QPoint position() const { return m_position; }
    void setPosition(QPoint position);
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);

protected:
    bool event(QEvent *event) override;

private:
    QPoint m_position;
    BorderStyle m_borderStyle = bsSizeable;
    bool m_borderHeld = false;
};

// Builds form's components from its layout description; throws LayoutNotFound naming the
// class when it has none and requireLayoutDescription is set.
void loadFormLayout(TForm &form, const char *className);

// Creates a window of class T from its layout description, as CreateForm does, but owned by
// the caller.
template <class T> std::unique_ptr<T> newForm()
{
    auto form = std::make_unique<T>(TForm::Creation());
    loadFormLayout(*form, T::staticMetaObject.className());
    return form;
}

} // namespace forms
