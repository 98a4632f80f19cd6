#pragma once

// Qt
#include <QWidget>

class QLabel;

// The title panel at the top of every window, 69 px high: the product code in large grey
// type (L_SW_Code) and a bold grey description under it (L_SW_Desc).
class TitlePanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 69;

    explicit TitlePanel(QWidget *parent = nullptr);

    QLabel *L_SW_Code() const { return m_code; }
    QLabel *L_SW_Desc() const { return m_desc; }

    // The texts of the two labels, shortened with "…" when longer than the panel is wide.
    void setCode(const QString &code);
    void setDescription(const QString &description);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static constexpr int kRightMargin = 8;

    void layOutLabels();

    // Resized on purpose or shown: the width is the panel's real one.
    bool m_sized = false;
    QLabel *m_code;
    QLabel *m_desc;
};
