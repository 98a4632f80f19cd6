/*
 * Extends the table view for the table editors and works in grid numbering, where data rows and
 * columns count from 1 and view column c-1 shows grid column c. The header reports its own double
 * clicks and mouse presses. Column widths are fitted to the view until a user drag or an allowed
 * header double click sets m_userSized. A click on the already-current cell of a pick-list column
 * opens its list at once, or after the double-click interval when that column's double click goes
 * to cellDoubleClicked instead of an editor.
 */
#include "common/ui/grid_view.h"

#include "common/grid_table_model.h"
#include "common/row_operations.h"
#include "common/ui/grid_delegate.h"

// Qt
#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QStyleOptionHeader>

namespace {

// The header row of a grid: a double click sizes a column only when the option says so, also
// on the border between two sections, where a plain header would always size. It knows when
// the mouse is pressed on it, so that a border the user drags is told from a width set by
// the program (a load hides columns while a double click elsewhere may still hold the button).
class GridHeader : public QHeaderView
{
public:
    // m_view receives the header double clicks, which are passed on in grid numbering.
    explicit GridHeader(GridView *view) : QHeaderView(Qt::Horizontal, view), m_view(view) {}

    bool isPressed() const { return m_pressed; }

protected:
    // Set before the base handling, so that a sectionResized raised by a border drag already sees
    // the press.
    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressed = true;
        QHeaderView::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QHeaderView::mouseReleaseEvent(event);
        m_pressed = false;
    }
    // The base handling is skipped on purpose; whether a column is sized is left to
    // GridView::headerDoubleClicked.
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // A logical section s shows grid column s + 1; a click outside every section gives -1 and
        // is ignored.
        const int section = logicalIndexAt(event->position().toPoint());
        if (section >= 0)
            m_view->headerDoubleClicked(section + 1);
        event->accept();
    }

private:
    GridView *m_view;
    bool m_pressed = false;
};

bool isEnterKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

GridView::GridView(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new GridDelegate(this));
    auto *header = new GridHeader(this);
    setHorizontalHeader(header);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setTabKeyNavigation(true);

    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    QHeaderView *numbers = verticalHeader();
    numbers->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 8 pixels, and Fixed keeps users from dragging rows
    // taller.
    numbers->setDefaultSectionSize(fontMetrics().height() + 8);
    numbers->setDefaultAlignment(Qt::AlignCenter);
    numbers->setHighlightSections(false);
    // A border dragged with the mouse keeps its width from then on.
    connect(header, &QHeaderView::sectionResized, this, [this, header] {
        // fitColumns raises m_fitting during its own width changes, and widths set while the
        // header is not pressed count as the program's. Neither of these ends the fitting.
        if (!m_fitting && header->isPressed())
            m_userSized = true;
    });

    m_listAfterClick.setSingleShot(true);
    connect(&m_listAfterClick, &QTimer::timeout, this, [this] { openList(m_listCell); });

    // The corner above the row numbers holds the header of the row-number column; it selects
    // nothing.
    setCornerButtonEnabled(false);
    // The lookup takes the first QAbstractButton child, the view's corner button; its painting is
    // taken over in eventFilter.
    m_corner = findChild<QAbstractButton *>();
    if (m_corner)
        m_corner->installEventFilter(this);
}

void GridView::setRowNumberHeader(const QString &text)
{
    m_rowNumberHeader = text;
    if (m_corner)
        m_corner->update();
}

bool GridView::eventFilter(QObject *object, QEvent *event)
{
    if (object != m_corner || event->type() != QEvent::Paint)
        return QTableView::eventFilter(object, event);
    QPainter painter(m_corner);
    QStyleOptionHeader option;
    option.initFrom(m_corner);
    // The corner selects nothing but reads like the other headers.
    option.state |= QStyle::State_Enabled;
    option.rect = m_corner->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = m_rowNumberHeader;
    option.textAlignment = Qt::AlignCenter;
    style()->drawControl(QStyle::CE_Header, &option, &painter, m_corner);
    // True stops the default paint of the corner button from drawing over this header.
    return true;
}

void GridView::setGridModel(GridTableModel *model)
{
    m_model = model;
    setModel(model);
    hideHiddenColumns();
    // Running again on each reset gives a reloaded table the hidden columns of its current kinds.
    connect(model, &QAbstractItemModel::modelReset, this, &GridView::hideHiddenColumns);
}

void GridView::hideHiddenColumns()
{
    if (!m_model)
        return;
    const GridTable &table = m_model->table();
    for (int column = 1; column <= table.lastColumn(); ++column)
        setColumnHidden(column - 1, table.kind(column) == ColumnKind::Hidden);
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // After a user has sized a column, a resize keeps every width as it is.
    if (!m_userSized && m_model)
        fitColumns();
}

void GridView::fitColumns()
{
    m_fitting = true;
    const GridTable &table = m_model->table();
    const QFontMetrics metrics = horizontalHeader()->fontMetrics();
    constexpr int kPadding = 20;
    constexpr int kNarrowest = 44;
    int used = 0;
    int shares = 0;
    // Weights of the spare room: text 2, pick list 1, every other kind 0, so check boxes and the
    // like keep their header width.
    const auto share = [&table](int column) {
        switch (table.kind(column)) {
        case ColumnKind::Text:
            return 2;
        case ColumnKind::PickList:
            return 1;
        default:
            return 0;
        }
    };
    for (int column = 1; column <= table.lastColumn(); ++column) {
        if (isColumnHidden(column - 1))
            continue;
        const QString header = m_model->headerData(column - 1, Qt::Horizontal).toString();
        const int width = std::max(metrics.horizontalAdvance(header) + kPadding, kNarrowest);
        setColumnWidth(column - 1, width);
        used += width;
        shares += share(column);
    }
    // Example: viewport 600, header widths summing to 400, one text column and two pick lists give
    // room 200 and shares 4. The text column gains 200*2/4 = 100 pixels and each pick list 50;
    // integer division may leave a few pixels unused.
    const int room = viewport()->width() - used;
    if (room > 0 && shares > 0) {
        for (int column = 1; column <= table.lastColumn(); ++column)
            if (!isColumnHidden(column - 1))
                setColumnWidth(column - 1, columnWidth(column - 1) + room * share(column) / shares);
    }
    m_fitting = false;
}

void GridView::setOptionsSource(std::function<GridOptions()> source)
{
    m_options = std::move(source);
}

GridOptions GridView::options() const
{
    // With no source set, both options are off.
    return m_options ? m_options() : GridOptions{};
}

void GridView::takeDoubleClick(int column)
{
    m_doubleClickColumns.insert(column);
}

int GridView::currentGridRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? GridTableModel::gridRow(index) : 0;
}

int GridView::currentGridColumn() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? GridTableModel::gridColumn(index) : 0;
}

void GridView::setCurrentCell(int row, int column)
{
    if (!m_model)
        return;
    const QModelIndex index = m_model->cellIndex(row, column);
    if (!index.isValid())
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

bool GridView::enterKey()
{
    if (!m_model)
        return false;
    const int row = currentGridRow();
    const int column = currentGridColumn();
    // QChar(13) is passed as the key character of Enter, and the current cell moves only when the
    // step consumed the key and named another cell.
    const EnterNextField next =
        Grid_Enter_Next_Field(m_model->table(), row, column, QChar(13), options().enterNextField);
    if (next.consumed && (next.row != row || next.column != column))
        setCurrentCell(next.row, next.column);
    return next.consumed;
}

void GridView::headerDoubleClicked(int column)
{
    if (!m_model)
        return;
    if (const std::optional<int> sized =
            Grid_Header_Auto_Size(m_model->table(), 0, column, options().headerAutoSize)) {
        // A sized column ends the fitting, so the next resize does not undo it.
        m_userSized = true;
        resizeColumnToContents(*sized - 1);
    }
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // During editing, Enter is left to the base handling so that the open editor commits.
    if (isEnterKey(event) && state() != QAbstractItemView::EditingState && enterKey()) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::openList(const QModelIndex &index)
{
    // The delayed open can arrive after the current cell changed, an editor opened or the view was
    // hidden; any of these cancels it. AllEditTriggers makes edit open the editor whatever the
    // view's edit triggers.
    if (!index.isValid() || index != currentIndex() || isEditing() || !isVisible() ||
        !edit(index, AllEditTriggers, nullptr))
        return;
    if (auto *combo = qobject_cast<QComboBox *>(indexWidget(index)))
        combo->showPopup();
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Checked before the base handling, which makes the pressed cell current; only a press on the
    // cell that was already current may open its list.
    const bool onCurrent = event->button() == Qt::LeftButton &&
                           event->modifiers() == Qt::NoModifier && index.isValid() &&
                           index == currentIndex() && !isEditing();
    m_pressedCurrent = onCurrent ? QPersistentModelIndex(index) : QPersistentModelIndex();
    // A new press cancels a pending delayed open, so a second click of a double click never opens
    // the list.
    m_listAfterClick.stop();
    QTableView::mousePressEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Pressed and released on the same cell, which was current before the press.
    const bool onCurrentList =
        m_pressedCurrent.isValid() && index == m_pressedCurrent &&
        event->button() == Qt::LeftButton && index == currentIndex() &&
        ColumnKind(index.data(GridRole::Kind).toInt()) == ColumnKind::PickList;
    m_pressedCurrent = QPersistentModelIndex();
    QTableView::mouseReleaseEvent(event);
    if (!onCurrentList)
        return;
    if (m_doubleClickColumns.contains(GridTableModel::gridColumn(index))) {
        m_listCell = index;
        // The list waits one double-click interval; mouseDoubleClickEvent stops the timer when a
        // second click comes.
        m_listAfterClick.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        return;
    }
    openList(index);
}

void GridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click is not the single click the timer waits for.
    m_listAfterClick.stop();
    const QModelIndex index = indexAt(event->position().toPoint());
    // A data cell is not a header cell: the shared handling sizes nothing here.
    QTableView::mouseDoubleClickEvent(event);
    if (index.isValid() && event->button() == Qt::LeftButton)
        emit cellDoubleClicked(GridTableModel::gridRow(index), GridTableModel::gridColumn(index));
}

bool GridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Only the DoubleClicked trigger is refused for these columns; typing or F2 still opens an
    // editor there.
    if (trigger == QAbstractItemView::DoubleClicked && index.isValid() &&
        m_doubleClickColumns.contains(GridTableModel::gridColumn(index)))
        return false;
    return QTableView::edit(index, trigger, event);
}
