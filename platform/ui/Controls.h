#pragma once

#include "platform/ui/Guard.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

// The control behaviours of the platform the suite was designed on, kept in one place.
namespace zz::ui {

// A combo box's change handler runs on user input only: typing in its edit or picking an
// item; never when code sets the text or the index.
template <class Handler> void OnComboChange(QComboBox* box, QObject* context, Handler handler) {
    On(box, &QComboBox::activated, context, [handler](int) { handler(); });
    if (box->isEditable() && box->lineEdit())
        On(box->lineEdit(), &QLineEdit::textEdited, context, [handler](const QString&) { handler(); });
}

// The same, but typing runs the handler only when Enter confirms it, for lists where every
// partial text would be an error.
template <class Handler> void OnComboPick(QComboBox* box, QObject* context, Handler handler) {
    On(box, &QComboBox::activated, context, [handler](int) { handler(); });
    if (box->isEditable() && box->lineEdit())
        On(box->lineEdit(), &QLineEdit::returnPressed, context, [handler] { handler(); });
}

// Emptying a combo box's item list keeps the text shown in its edit.
void ClearItems(QComboBox* box);

// A check box's click handler runs whenever its state changes, by the user or by code.
template <class Handler> void OnCheckBoxClick(QCheckBox* box, QObject* context, Handler handler) {
    On(box, &QCheckBox::toggled, context, [handler](bool) { handler(); });
}

// A radio button's click handler runs when it becomes checked, by the user or by code.
template <class Handler> void OnRadioClick(QRadioButton* radio, QObject* context, Handler handler) {
    On(radio, &QRadioButton::toggled, context, [handler](bool checked) {
        if (checked)
            handler();
    });
}

// A button's click handler, guarded.
template <class Handler> void OnClick(QAbstractButton* button, QObject* context, Handler handler) {
    On(button, &QAbstractButton::clicked, context, [handler](bool) { handler(); });
}

} // namespace zz::ui
