#include "common/ui/button_panel.h"

#include "common/ui/enter_key.h"

// Qt
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

ButtonPanel::ButtonPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("P_Buttons"));
    setFixedHeight(kHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    layout->addStretch();
}

QPushButton *ButtonPanel::addButton(const char *name)
{
    auto *button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(kButtonWidth, kButtonHeight);
    // Enter presses the button that has the focus; elsewhere it belongs to the dialog's own
    // fields, not to a default button.
    button->setAutoDefault(false);
    EnterKey::pressesButton(button);
    layout()->addWidget(button);
    return button;
}

void ButtonPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor(214, 211, 196));
    painter.drawLine(0, 0, width(), 0);
}
