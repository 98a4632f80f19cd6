#pragma once

class QLineEdit;
class QToolButton;

// A secret typed into an entry field (a password) is shown masked. The toggle made here, a
// small button beside the field, shows the text in clear while it is pressed in; the value
// itself is not touched.
QToolButton *makeShowToggle(QLineEdit *field, const char *name);
