#include "common/grid_table_model.h"

#include "lang/string_table.h"

// standard
#include <algorithm>

GridTableModel::GridTableModel(GridTable table, QObject *parent)
    : QAbstractTableModel(parent), m_table(std::move(table))
{
    m_pickLists.resize(m_table.columnCount());
    m_failures.resize(m_table.rowCount());
}

void GridTableModel::setTable(const GridTable &table)
{
    beginResetModel();
    m_table = table;
    m_pickLists.resize(m_table.columnCount());
    // Built anew rather than filled: GCC 12 at -O2 and above takes the copied empty optional
    // for uninitialised (-Wmaybe-uninitialized) and the optimised builds stop.
    m_failures = QList<std::optional<TableCheckFailure>>(m_table.rowCount());
    m_usedRows = 0;
    endResetModel();
    recheckAll();
}

void GridTableModel::setHeaders(const QStringList &headers)
{
    m_headers = headers;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void GridTableModel::setHints(const QStringList &hints)
{
    m_hints = hints;
}

void GridTableModel::setPickItems(int column, const QStringList &items, bool freeText)
{
    if (column >= 1 && column < m_pickLists.size())
        m_pickLists[column] = PickList{items, freeText};
}

void GridTableModel::setCheck(const TableLayout &layout, TableRowCheck check,
                              const StringTable &strings)
{
    m_layout = &layout;
    m_check = std::move(check);
    m_strings = &strings;
    recheckAll();
}

std::optional<TableCheckFailure> GridTableModel::rowFailure(int row) const
{
    return row >= 1 && row < m_failures.size() ? m_failures.at(row) : std::nullopt;
}

int GridTableModel::failureColumn(int row) const
{
    const std::optional<TableCheckFailure> failure = rowFailure(row);
    return failure && m_check.column ? m_check.column(*failure) : 0;
}

QList<QStringList> GridTableModel::rowsOf(int firstRow, int lastRow) const
{
    QList<QStringList> rows;
    rows.reserve(lastRow - firstRow + 1);
    for (int row = firstRow; row <= lastRow; ++row)
        rows.append(m_table.rowCells(row));
    return rows;
}

bool GridTableModel::editRows(int firstRow, int lastRow,
                              const std::function<void(GridTable &)> &edit)
{
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, m_table.lastRow());
    if (firstRow > lastRow)
        return false;
    const QList<QStringList> before = rowsOf(firstRow, lastRow);
    edit(m_table);
    const QList<QStringList> after = rowsOf(firstRow, lastRow);
    if (before == after)
        return false;

    // Only the rows that really changed are repainted.
    int first = 0;
    while (before.at(first) == after.at(first))
        ++first;
    int last = int(after.size()) - 1;
    while (before.at(last) == after.at(last))
        --last;
    emit dataChanged(index(firstRow + first - 1, 0), index(firstRow + last - 1, columnCount() - 1));
    recheck(firstRow + first, firstRow + last);
    emit rowsEdited(firstRow, before, after);
    return true;
}

bool GridTableModel::setCellText(int row, int column, const QString &text)
{
    if (column < 1 || column > m_table.lastColumn())
        return false;
    return editRows(row, row, [&](GridTable &table) { table.setCell(row, column, text); });
}

void GridTableModel::recheckAll()
{
    recheck(1, m_table.lastRow());
}

void GridTableModel::recheck(int firstRow, int lastRow)
{
    if (!m_layout || !m_check.check)
        return;
    // A row that ends or extends the table changes which rows are in use.
    const int used = m_layout->usedRows(m_table);
    if (used != m_usedRows) {
        firstRow = std::min(firstRow, std::min(used, m_usedRows) + 1);
        lastRow = std::max(lastRow, std::max(used, m_usedRows));
        m_usedRows = used;
    }
    lastRow = std::min(lastRow, m_table.lastRow());
    for (int row = std::max(firstRow, 1); row <= lastRow; ++row) {
        std::optional<TableCheckFailure> failure;
        if (row <= used)
            failure = m_check.check(m_table, row);
        if (failure == m_failures.at(row))
            continue;
        m_failures[row] = failure;
        emit dataChanged(index(row - 1, 0), index(row - 1, columnCount() - 1),
                         {GridRole::CheckMessage, Qt::ToolTipRole});
    }
}

QString GridTableModel::failureMessage(int row) const
{
    const std::optional<TableCheckFailure> failure = rowFailure(row);
    if (!failure || !m_strings)
        return QString();
    return failure->message(*m_strings);
}

bool GridTableModel::isChecked(const QString &text)
{
    return trimmedCell(text).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

int GridTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max(m_table.lastRow(), 0);
}

int GridTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max(m_table.lastColumn(), 0);
}

QVariant GridTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !checkIndex(index))
        return QVariant();
    const int row = gridRow(index);
    const int column = gridColumn(index);
    const ColumnKind kind = m_table.kind(column);
    switch (role) {
    case Qt::DisplayRole:
        // A check box shows its state, not its text.
        if (kind == ColumnKind::CheckBox)
            return QVariant();
        return m_table.cell(row, column);
    case Qt::EditRole:
        return m_table.cell(row, column);
    case Qt::CheckStateRole:
        if (kind != ColumnKind::CheckBox)
            return QVariant();
        return isChecked(m_table.cell(row, column)) ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
    case GridRole::CheckMessage:
        // Data cells have no column hint; a refused cell tells why.
        if (column == failureColumn(row))
            return failureMessage(row);
        return role == GridRole::CheckMessage ? QVariant(QString()) : QVariant();
    case GridRole::Kind:
        return int(kind);
    case GridRole::PickItems:
        return m_pickLists.at(column).items;
    case GridRole::FreeText:
        return m_pickLists.at(column).freeText;
    default:
        return QVariant();
    }
}

bool GridTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !checkIndex(index))
        return false;
    const int row = gridRow(index);
    const int column = gridColumn(index);
    if (role == Qt::CheckStateRole) {
        if (m_table.kind(column) != ColumnKind::CheckBox)
            return false;
        const bool checked = value.toInt() == Qt::Checked;
        setCellText(row, column, checked ? QStringLiteral("Y") : QStringLiteral("N"));
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    setCellText(row, column, value.toString());
    return true;
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !checkIndex(index))
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A check box changes by a click or the space bar, never through a text editor.
    if (m_table.kind(gridColumn(index)) == ColumnKind::CheckBox)
        return base | Qt::ItemIsUserCheckable;
    return base | Qt::ItemIsEditable;
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole && section >= 0 && section < rowCount())
            return m_table.cell(section + 1, 0);
        return QVariant();
    }
    if (section < 0 || section >= columnCount())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_headers.value(section);
    if (role == Qt::ToolTipRole) {
        const QString hint = m_hints.value(section);
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    return QVariant();
}
