#pragma once

class QAbstractButton;

// Enter (or Return) on a focused button presses it, in dialogs and in the main window alike,
// without making the button the dialog's default: Enter in an entry field or a grid keeps
// its own meaning.
namespace EnterKey {

void pressesButton(QAbstractButton *button);

} // namespace EnterKey
