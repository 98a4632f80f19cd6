#pragma once

// Qt
#include <QString>

class QWidget;

// Captions of controls that keep a fixed size whatever the language: a text that does not fit
// is shortened with "…" at its end, and the whole text then leads the control's tooltip,
// ahead of the control's hint. The control keeps the whole text and fits it again whenever
// its size, font or style changes. A control that was never given a size (one in a layout
// that has not run yet) shows the whole text until it is.
namespace FittedText {

// Sets text as the caption of control (a QLabel with plain text, a push button, a check
// box or a step button) and hint as its tooltip, shortened to the room the control has.
void set(QWidget *control, const QString &text, const QString &hint = QString());

// Fits the whole caption again, for a control whose size changed while it was hidden (its
// resize event comes only when it is shown).
void refit(QWidget *control);

// The whole caption last given to set(); the control's own text when set() was never used.
QString text(const QWidget *control);

// The width in pixels that control has for its caption at its current size.
int room(const QWidget *control);

} // namespace FittedText
