#pragma once

// Qt
#include <QPushButton>

// A push button with its picture and caption at its left end, as the step buttons of the
// main window show them.
class StepButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int kWidth = 170;
    static constexpr int kHeight = 36;
    static constexpr int kPictureSize = 24;

    explicit StepButton(QWidget *parent = nullptr);

    // The width in pixels that the caption has beside the picture.
    int textRoom() const;
    // The width of a button whose caption text shows whole.
    int widthFor(const QString &text) const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
