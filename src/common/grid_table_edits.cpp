#include "common/grid_table_edits.h"

#include "common/grid_table_model.h"

// standard
#include <algorithm>

GridTableHistory::GridTableHistory(GridTableModel &model, QObject *parent)
    : QObject(parent), m_model(model)
{
    connect(&model, &GridTableModel::rowsEdited, this, &GridTableHistory::recordEdit);
    connect(&model, &QAbstractItemModel::modelReset, this, &GridTableHistory::clear);
}

void GridTableHistory::recordEdit(int firstRow, const QList<QStringList> &before,
                                  const QList<QStringList> &after)
{
    if (m_replaying)
        return;
    if (m_history.record(firstRow, before, after))
        emit changed();
}

bool GridTableHistory::undo()
{
    const std::optional<std::pair<int, int>> rows = m_history.undoRows();
    if (!rows)
        return false;
    m_replaying = true;
    m_model.editRows(rows->first, rows->second,
                     [this](GridTable &table) { m_history.undo(table); });
    m_replaying = false;
    emit changed();
    return true;
}

bool GridTableHistory::redo()
{
    const std::optional<std::pair<int, int>> rows = m_history.redoRows();
    if (!rows)
        return false;
    m_replaying = true;
    m_model.editRows(rows->first, rows->second,
                     [this](GridTable &table) { m_history.redo(table); });
    m_replaying = false;
    emit changed();
    return true;
}

void GridTableHistory::clear()
{
    const bool had = m_history.canUndo() || m_history.canRedo();
    m_history.clear();
    if (had)
        emit changed();
}

CellAccepts modelAccepts(const GridTableModel &model)
{
    return [&model](int column, const QString &text) {
        if (text.isEmpty())
            return true;
        const QModelIndex index = model.cellIndex(1, column);
        if (model.table().kind(column) == ColumnKind::CheckBox)
            return text == QLatin1String("Y") || text == QLatin1String("N");
        const QStringList items = index.data(GridRole::PickItems).toStringList();
        if (items.isEmpty() || index.data(GridRole::FreeText).toBool())
            return true;
        return items.contains(text);
    };
}

bool writeCells(GridTableModel &model, const QList<CellWrite> &writes)
{
    if (writes.isEmpty())
        return false;
    const auto [low, high] =
        std::minmax_element(writes.cbegin(), writes.cend(),
                            [](const CellWrite &a, const CellWrite &b) { return a.row < b.row; });
    return model.editRows(low->row, high->row, [&writes](GridTable &table) {
        for (const CellWrite &write : writes)
            table.setCell(write.row, write.column, write.text);
    });
}

bool replaceCells(GridTableModel &model, const GridTable &table)
{
    Q_ASSERT(table.rowCount() == model.table().rowCount() &&
             table.columnCount() == model.table().columnCount());
    return model.editRows(1, model.table().lastRow(), [&table](GridTable &cells) {
        for (int row = 1; row <= cells.lastRow(); ++row)
            cells.setRowCells(row, table.rowCells(row));
    });
}
