#pragma once

// Qt
#include <QWidget>

class QPushButton;

// The panel at the bottom of every dialog, 40 px high, with the dialog's buttons at its
// right end (110 x 28 px each), in the order they are added.
class ButtonPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 40;
    static constexpr int kButtonWidth = 110;
    static constexpr int kButtonHeight = 28;

    explicit ButtonPanel(QWidget *parent = nullptr);

    // A new button named name (its control name), placed after the ones already added.
    QPushButton *addButton(const char *name);

protected:
    void paintEvent(QPaintEvent *event) override;
};
