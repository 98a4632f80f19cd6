#include "common/ui/step_button.h"

#include "common/ui/enter_key.h"

// Qt
#include <QStyleOptionButton>
#include <QStylePainter>

StepButton::StepButton(QWidget *parent) : QPushButton(parent)
{
    setIconSize(QSize(kPictureSize, kPictureSize));
    setAutoDefault(false);
    EnterKey::pressesButton(this);
}

namespace {
constexpr int kMargin = 8;
}

int StepButton::textRoom() const
{
    return width() - kPictureSize - 3 * kMargin;
}

int StepButton::widthFor(const QString &text) const
{
    // One pixel more than the advance: the shortening measures the text rounded up.
    return fontMetrics().horizontalAdvance(text) + 1 + kPictureSize + 3 * kMargin;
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

    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QRect pictureRect(kMargin, (height() - kPictureSize) / 2, kPictureSize, kPictureSize);
    icon().paint(&painter, pictureRect, Qt::AlignCenter, mode);

    const QRect textRect(pictureRect.right() + 1 + kMargin, 0, textRoom(), height());
    painter.drawItemText(textRect, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), text(),
                         QPalette::ButtonText);
}
