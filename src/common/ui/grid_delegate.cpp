#include "common/ui/grid_delegate.h"

#include "common/cell_characters.h"
#include "common/grid_table.h"
#include "common/grid_table_model.h"
#include "common/ui/grid_view.h"

// Qt
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QToolTip>
#include <QValidator>

namespace {

// The text a cell held when its editor opened; only a different text is written back.
constexpr const char *kOpenedText = "gridOpenedText";

ColumnKind kindOf(const QModelIndex &index)
{
    return ColumnKind(index.data(GridRole::Kind).toInt());
}

bool isEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

qsizetype forbiddenCharacters(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype at = firstForbiddenCellCharacter(text); at >= 0;
         at = firstForbiddenCellCharacter(text)) {
        ++count;
        text = text.sliced(at + 1);
    }
    return count;
}

// Keeps out of a cell editor what no cell can hold (a control character pasted into the editor
// or given by an input method): such an edit does not happen. A text that held such
// characters when the editor opened (a document written by an older version) stays editable;
// only more of them are refused.
class CellTextValidator : public QValidator
{
public:
    // editor: the cell editor, which keeps the text it opened with.
    explicit CellTextValidator(QWidget *editor) : QValidator(editor) {}

    State validate(QString &input, int &) const override
    {
        const QString opened = parent()->property(kOpenedText).toString();
        return forbiddenCharacters(input) > forbiddenCharacters(opened) ? Invalid : Acceptable;
    }
};

// A cell shows one line; a line break in its text hides what follows.
bool holdsLineBreak(const QString &text)
{
    for (const QChar c : text)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    return false;
}

// The whole text of a cell as a tooltip shows it: every line break a line of its own, blanks
// and markup characters as they are.
QString wholeTextTip(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QStyle *styleOf(const QWidget *widget)
{
    return widget ? widget->style() : QApplication::style();
}

} // namespace

GridDelegate::GridDelegate(GridView *view) : QStyledItemDelegate(view), m_view(view) {}

QColor GridDelegate::refusedTint()
{
    return QColor(255, 204, 204);
}

QRect GridDelegate::checkBoxRect(const QStyleOptionViewItem &option, const QWidget *widget)
{
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget));
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
}

QRect GridDelegate::arrowRect(const QRect &cell, const QWidget *widget)
{
    QStyleOptionComboBox combo;
    if (widget)
        combo.initFrom(widget);
    combo.rect = cell;
    combo.frame = false;
    combo.subControls = QStyle::SC_All;
    return styleOf(widget)->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow,
                                           widget) &
           cell;
}

bool GridDelegate::showsArrow(const QModelIndex &index) const
{
    return kindOf(index) == ColumnKind::PickList && index == m_view->currentIndex();
}

bool GridDelegate::isCut(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (kindOf(index) == ColumnKind::CheckBox)
        return false;
    if (holdsLineBreak(index.data(Qt::DisplayRole).toString()))
        return true;
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    if (showsArrow(index))
        cell.rect.setRight(arrowRect(option.rect, option.widget).left() - 1);
    // The room the style gives the text, less the margin it keeps on each side.
    const QStyle *style = styleOf(option.widget);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, option.widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    return QFontMetricsF(cell.font).horizontalAdvance(cell.text) > textRect.width() - 2 * margin;
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    if (!index.data(GridRole::CheckMessage).toString().isEmpty())
        cell.backgroundBrush = refusedTint();
    const QWidget *widget = option.widget;
    QStyle *style = styleOf(widget);

    if (kindOf(index) != ColumnKind::CheckBox && !showsArrow(index)) {
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        return;
    }
    if (kindOf(index) == ColumnKind::PickList) {
        // The cell's background and selection over the whole cell, the text clear of the
        // arrow, then the arrow as the drop-down that a click opens draws it.
        const QRect arrow = arrowRect(option.rect, widget);
        QStyleOptionViewItem background(cell);
        background.text.clear();
        background.features &= ~QStyleOptionViewItem::HasDisplay;
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
        QStyleOptionViewItem text(cell);
        text.rect.setRight(arrow.left() - 1);
        text.state &= ~QStyle::State_HasFocus;
        style->drawControl(QStyle::CE_ItemViewItem, &text, painter, widget);
        QStyleOptionButton button;
        button.direction = option.direction;
        button.palette = option.palette;
        button.fontMetrics = option.fontMetrics;
        button.rect = arrow;
        button.state = (option.state & QStyle::State_Enabled) | QStyle::State_Raised;
        style->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, painter, widget);
        QStyleOption mark(button);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &mark, painter, widget);
        return;
    }
    // The cell's background and selection, then the box in the middle of the cell.
    const Qt::CheckState state = cell.checkState;
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    QStyleOptionViewItem box(cell);
    box.rect = checkBoxRect(option, widget);
    box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
    box.state |= state == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    if (kindOf(index) != ColumnKind::PickList) {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setValidator(new CellTextValidator(line));
        return editor;
    }
    auto *combo = new QComboBox(parent);
    combo->setFrame(false);
    combo->addItems(index.data(GridRole::PickItems).toStringList());
    if (index.data(GridRole::FreeText).toBool()) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setValidator(new CellTextValidator(combo));
    }
    return combo;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    editor->setProperty(kOpenedText, text);
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    if (combo->isEditable()) {
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
        return;
    }
    int item = combo->findText(text, Qt::MatchExactly);
    // A value the list does not offer (from a document written elsewhere) stays selectable,
    // so that leaving the cell keeps it.
    if (item < 0 && !text.isEmpty()) {
        combo->addItem(text);
        item = combo->count() - 1;
    }
    combo->setCurrentIndex(item);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                const QModelIndex &index) const
{
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        text = combo->currentText();
    else if (auto *line = qobject_cast<QLineEdit *>(editor))
        text = line->text();
    else
        return QStyledItemDelegate::setModelData(editor, model, index);
    if (text != editor->property(kOpenedText).toString())
        model->setData(index, text, Qt::EditRole);
}

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                               const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (kindOf(index) != ColumnKind::CheckBox)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton ||
            !checkBoxRect(option, option.widget).contains(mouse->position().toPoint()))
            return false;
        // The second click of a double click is a release of its own.
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // With "jump field" on, Enter in an open editor keeps the text and moves on.
    if (isEnter(event) && m_view->options().enterNextField) {
        if (auto *editor = qobject_cast<QWidget *>(object)) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_view->enterKey();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

bool GridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                             const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid() ||
        !isCut(option, index))
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QString tip;
    if (const QString message = index.data(Qt::ToolTipRole).toString(); !message.isEmpty())
        tip = Qt::convertFromPlainText(message, Qt::WhiteSpaceNormal);
    tip += wholeTextTip(index.data(Qt::DisplayRole).toString());
    const QRect cell = view->visualRect(index);
    QToolTip::showText(event->globalPos(), tip, view,
                       QRect(view->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
    event->accept();
    return true;
}
