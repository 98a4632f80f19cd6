#include "settings/ui/secret_field.h"

// Qt
#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace {

// An eye: the sign for "show the text".
QIcon eyeIcon()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(70, 70, 70), 1.3));
    QPainterPath lid;
    lid.moveTo(1.5, 8);
    lid.quadTo(8, 1, 14.5, 8);
    lid.quadTo(8, 15, 1.5, 8);
    painter.drawPath(lid);
    painter.setBrush(QColor(70, 70, 70));
    painter.drawEllipse(QPointF(8, 8), 2.3, 2.3);
    return QIcon(picture);
}

} // namespace

QToolButton *makeShowToggle(QLineEdit *field, const char *name)
{
    field->setEchoMode(QLineEdit::Password);
    auto *toggle = new QToolButton(field->parentWidget());
    toggle->setObjectName(QString::fromLatin1(name));
    toggle->setCheckable(true);
    toggle->setIcon(eyeIcon());
    toggle->setToolTip(QCoreApplication::translate(
        "SecretField", "Show the text while this button is pressed in"));
    toggle->setFocusPolicy(Qt::TabFocus);
    QObject::connect(toggle, &QToolButton::toggled, field, [field](bool shown) {
        field->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    return toggle;
}
