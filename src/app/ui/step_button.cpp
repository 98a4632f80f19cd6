#include "app/ui/step_button.h"

// Qt
#include <QStyleOptionButton>
#include <QStylePainter>

StepButton::StepButton(QWidget *parent) : QPushButton(parent)
{
    setIconSize(QSize(kPictureSize, kPictureSize));
    setAutoDefault(false);
}

void StepButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    // The style draws the frame and the focus; picture and caption are placed here, left
    // aligned.
    QStyleOptionButton frame = option;
    frame.text.clear();
    frame.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, frame);

    const int margin = 8;
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QRect pictureRect(margin, (height() - kPictureSize) / 2, kPictureSize, kPictureSize);
    icon().paint(&painter, pictureRect, Qt::AlignCenter, mode);

    const QRect textRect(pictureRect.right() + 1 + margin, 0,
                         width() - pictureRect.right() - 1 - 2 * margin, height());
    painter.drawItemText(textRect, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), text(),
                         QPalette::ButtonText);
}
