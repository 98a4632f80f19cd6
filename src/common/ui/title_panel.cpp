#include "common/ui/title_panel.h"

#include "common/ui/common_look.h"
#include "common/ui/fitted_text.h"

// Qt
#include <QLabel>
#include <QPainter>

TitlePanel::TitlePanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("P_Title"));
    setFixedHeight(kHeight);

    QPalette grey = palette();
    grey.setColor(QPalette::WindowText, CommonLook::titleGrey());

    m_code = new QLabel(this);
    m_code->setObjectName(QStringLiteral("L_SW_Code"));
    QFont codeFont = CommonLook::font();
    codeFont.setPixelSize(32);
    m_code->setFont(codeFont);
    m_code->setPalette(grey);
    m_code->move(12, 2);

    m_desc = new QLabel(this);
    m_desc->setObjectName(QStringLiteral("L_SW_Desc"));
    QFont descFont = CommonLook::font();
    descFont.setBold(true);
    descFont.setPointSize(9);
    m_desc->setFont(descFont);
    m_desc->setPalette(grey);
    m_desc->move(14, 44);
}

void TitlePanel::setCode(const QString &code)
{
    FittedText::set(m_code, code);
    layOutLabels();
}

void TitlePanel::setDescription(const QString &description)
{
    FittedText::set(m_desc, description);
    layOutLabels();
}

void TitlePanel::resizeEvent(QResizeEvent *)
{
    m_sized = true;
    layOutLabels();
}

void TitlePanel::layOutLabels()
{
    // Both labels reach to the right end of the panel; a longer text is shortened there. A
    // panel that has no width yet (its window's layout has not run) shortens nothing.
    const bool sized = m_sized || testAttribute(Qt::WA_Resized);
    for (QLabel *label : {m_code, m_desc}) {
        const int room = sized
                             ? width() - label->x() - kRightMargin
                             : label->fontMetrics().horizontalAdvance(FittedText::text(label)) + 1;
        label->resize(qMax(0, room), label->fontMetrics().height());
        FittedText::refit(label);
    }
}

void TitlePanel::paintEvent(QPaintEvent *)
{
    // A white band closed by a thin line, so the title stands apart from the content.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(214, 211, 196));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
