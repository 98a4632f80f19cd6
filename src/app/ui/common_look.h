#pragma once

// Qt
#include <QColor>
#include <QFont>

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

// A label at a fixed place with its control name (objectName).
QLabel *label(QWidget *parent, const char *name, int left, int top, bool bold = false);

} // namespace CommonLook
