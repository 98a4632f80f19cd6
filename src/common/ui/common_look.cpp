#include "common/ui/common_look.h"

// Qt
#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

namespace CommonLook {

QColor background()
{
    return QColor(248, 247, 237);
}

QFont font()
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(8);
    // Without Verdana the font matcher takes the closest sans-serif family.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QColor titleGrey()
{
    return QColor(128, 128, 128);
}

void apply(QWidget *window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, background());
    // Buttons take the window's colour too, so that picture buttons blend in.
    palette.setColor(QPalette::Button, background());
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setFont(font());
}

void frame(QWidget *window, QWidget *title, QWidget *body, const QMargins &bodyMargins,
           QWidget *buttons)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    auto *middle = new QVBoxLayout;
    middle->setContentsMargins(bodyMargins);
    middle->addWidget(body);
    layout->addLayout(middle, 1);
    layout->addWidget(buttons);
}

QLabel *label(QWidget *parent, const char *name, int left, int top, bool bold)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

} // namespace CommonLook
