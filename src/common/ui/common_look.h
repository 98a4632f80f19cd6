#pragma once

// Qt
#include <QColor>
#include <QFont>
#include <QMargins>

class QLabel;
class QPushButton;
class QWidget;

// The look that every window of the configurator shares.
namespace CommonLook {

// Background of every window: RGB 248, 247, 237.
QColor background();
// Verdana 8 pt where it is installed, else the nearest sans-serif font.
QFont font();
// The grey of the texts in the title panels.
QColor titleGrey();

// Gives window the common background and font; its children inherit both.
void apply(QWidget *window);

// Lays window out as the configurator's dialogs stand: the title panel across the top, body
// within bodyMargins, the button panel across the bottom. The body takes the room left.
void frame(QWidget *window, QWidget *title, QWidget *body, const QMargins &bodyMargins,
           QWidget *buttons);

// A label at a fixed place with its control name (objectName).
QLabel *label(QWidget *parent, const char *name, int left, int top, bool bold = false);

} // namespace CommonLook
