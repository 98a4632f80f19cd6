#include "settings/ui/category_panel.h"

#include "common/ui/enter_key.h"

// Qt
#include <QResizeEvent>
#include <QToolButton>

// standard
#include <algorithm>
#include <limits>

CategoryPanel::CategoryPanel(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);

    m_header = new QToolButton(this);
    m_header->setObjectName(name + QStringLiteral("_Header"));
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setArrowType(Qt::DownArrow);
    m_header->setAutoRaise(false);
    m_header->setCheckable(false);
    // The header takes the focus by Tab and shows it; Space or Enter on it expands or
    // collapses the panel (Enter elsewhere stays with the dialog's OK).
    m_header->setFocusPolicy(Qt::StrongFocus);
    EnterKey::pressesButton(m_header);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    // A band across the panel, its caption at the left.
    m_header->setStyleSheet(QStringLiteral(
        "QToolButton { text-align: left; border: 1px solid rgb(214, 211, 196);"
        " background: rgb(236, 234, 220); padding-left: 4px; }"
        "QToolButton:focus { border: 2px solid rgb(51, 102, 204); padding-left: 3px; }"
        "QToolButton:disabled { color: rgb(160, 160, 160); background: rgb(242, 241, 232); }"));
    connect(m_header, &QToolButton::clicked, this, [this] {
        setExpanded(!m_expanded);
        emit expandedByUser(m_expanded);
    });

    m_body = new QWidget(this);
    m_body->setObjectName(name + QStringLiteral("_Body"));
    m_body->move(0, kHeaderHeight);

    updateHeight();
}

void CategoryPanel::setCaption(const QString &caption)
{
    m_header->setText(caption);
}

QString CategoryPanel::caption() const
{
    return m_header->text();
}

void CategoryPanel::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_body->setVisible(expanded);
    updateHeight();
}

void CategoryPanel::addRow(PanelRow row)
{
    m_rows.append(std::move(row));
}

void CategoryPanel::insertRowAfter(const QString &after, PanelRow row)
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [&after](const PanelRow &r) { return r.name == after; });
    if (found == m_rows.end())
        m_rows.append(std::move(row));
    else
        m_rows.insert(std::next(found), std::move(row));
}

PanelRow *CategoryPanel::row(const QString &name)
{
    for (PanelRow &r : m_rows)
        if (r.name == name)
            return &r;
    return nullptr;
}

void CategoryPanel::layOutRows()
{
    int position = 0;
    int lastBottom = 0;
    for (const PanelRow &r : std::as_const(m_rows)) {
        const bool shown = r.isShown();
        const int top = fieldTop(position);
        for (const RowItem &item : r.items) {
            QWidget *widget = item.widget;
            if (!shown) {
                widget->hide();
                continue;
            }
            int left = item.left;
            int width = item.width > 0 ? item.width : widget->sizeHint().width();
            if (left >= kFieldLeft)
                left += m_fieldShift;
            else if (item.kind == RowItemKind::Field && item.width > 0)
                width += m_fieldShift;
            if (item.kind == RowItemKind::Label) {
                const int height = widget->sizeHint().height();
                widget->setGeometry(left, top + kLabelDrop, width, height);
                lastBottom = std::max(lastBottom, top + kLabelDrop + height);
            } else {
                widget->setGeometry(left, top, width, kFieldHeight);
                lastBottom = std::max(lastBottom, top + kFieldHeight);
            }
            widget->show();
        }
        if (shown)
            ++position;
    }
    m_bodyHeight = lastBottom + kBottomMargin;
    updateHeight();
}

int CategoryPanel::neededFieldShift(int gap) const
{
    int needed = 0;
    for (const PanelRow &r : m_rows) {
        int captionRight = 0;
        int firstField = std::numeric_limits<int>::max();
        for (const RowItem &item : r.items) {
            if (item.left >= kFieldLeft)
                firstField = std::min(firstField, item.left);
            else if (item.kind == RowItemKind::Label)
                captionRight =
                    std::max(captionRight, item.left + item.widget->sizeHint().width() + gap);
        }
        if (firstField != std::numeric_limits<int>::max())
            needed = std::max(needed, captionRight - firstField);
    }
    return needed;
}

void CategoryPanel::updateHeight()
{
    m_body->resize(width(), m_bodyHeight);
    setFixedHeight(kHeaderHeight + (m_expanded ? m_bodyHeight : 0));
    m_header->setGeometry(0, 0, width(), kHeaderHeight);
}

void CategoryPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_header->setGeometry(0, 0, width(), kHeaderHeight);
    m_body->resize(width(), m_bodyHeight);
}
