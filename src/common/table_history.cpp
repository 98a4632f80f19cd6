#include "common/table_history.h"

#include "common/row_operations.h"

// standard
#include <algorithm>

namespace {

bool isDataCell(const GridTable &table, int row, int column)
{
    return row >= 1 && row <= table.lastRow() && column >= 1 && column <= table.lastColumn();
}

// Whether every data cell from row down to the last row is empty: moving such rows changes
// nothing.
bool emptyFrom(const GridTable &table, int row)
{
    for (int r = row; r <= table.lastRow(); ++r)
        for (int column = 1; column <= table.lastColumn(); ++column)
            if (!table.cell(r, column).isEmpty())
                return false;
    return true;
}

} // namespace

bool TableHistory::setCells(GridTable &table, const QList<CellWrite> &writes)
{
    Step step;
    for (const CellWrite &write : writes) {
        if (!isDataCell(table, write.row, write.column))
            continue;
        QString before = table.cell(write.row, write.column);
        if (before == write.text)
            continue;
        table.setCell(write.row, write.column, write.text);
        step.cells.append({write.row, write.column, std::move(before), write.text});
    }
    if (step.cells.isEmpty())
        return false;
    push(std::move(step));
    return true;
}

bool TableHistory::insertRow(GridTable &table, int row, bool markFirstColumn)
{
    if (row < 1 || row > table.lastRow() || (!markFirstColumn && emptyFrom(table, row)))
        return false;
    Step step;
    step.kind = StepKind::InsertRow;
    step.row = row;
    step.markFirstColumn = markFirstColumn;
    step.savedRow = table.rowCells(table.lastRow());
    apply(table, step, true);
    push(std::move(step));
    return true;
}

bool TableHistory::deleteRow(GridTable &table, int row)
{
    if (row < 1 || row > table.lastRow() || emptyFrom(table, row))
        return false;
    Step step;
    step.kind = StepKind::DeleteRow;
    step.row = row;
    step.savedRow = table.rowCells(row);
    apply(table, step, true);
    push(std::move(step));
    return true;
}

bool TableHistory::replace(GridTable &table, const GridTable &replacement)
{
    Q_ASSERT(table.rowCount() == replacement.rowCount() &&
             table.columnCount() == replacement.columnCount());
    Step step;
    for (int row = 1; row <= table.lastRow(); ++row) {
        for (int column = 1; column <= table.lastColumn(); ++column) {
            const QString &after = replacement.cell(row, column);
            QString before = table.cell(row, column);
            if (before != after)
                step.cells.append({row, column, std::move(before), after});
        }
    }
    if (step.cells.isEmpty())
        return false;
    apply(table, step, true);
    push(std::move(step));
    return true;
}

std::optional<CellRange> TableHistory::undo(GridTable &table)
{
    if (!canUndo())
        return std::nullopt;
    --m_done;
    return apply(table, m_steps[m_done], false);
}

std::optional<CellRange> TableHistory::redo(GridTable &table)
{
    if (!canRedo())
        return std::nullopt;
    ++m_done;
    return apply(table, m_steps[m_done - 1], true);
}

void TableHistory::clear()
{
    m_steps.clear();
    m_done = 0;
}

void TableHistory::push(Step step)
{
    m_steps.resize(m_done);
    m_steps.append(std::move(step));
    if (m_steps.size() > kMaxSteps)
        m_steps.removeFirst();
    m_done = m_steps.size();
}

CellRange TableHistory::apply(GridTable &table, const Step &step, bool forward)
{
    switch (step.kind) {
    case StepKind::Cells: {
        CellRange area{step.cells.first().row, step.cells.first().column, step.cells.first().row,
                       step.cells.first().column};
        const auto write = [&table, &area](const CellChange &change, const QString &text) {
            table.setCell(change.row, change.column, text);
            area.top = std::min(area.top, change.row);
            area.bottom = std::max(area.bottom, change.row);
            area.left = std::min(area.left, change.column);
            area.right = std::max(area.right, change.column);
        };
        // Backwards in reverse order, so a cell written twice ends with its first old text.
        if (forward)
            for (const CellChange &change : step.cells)
                write(change, change.after);
        else
            for (auto change = step.cells.crbegin(); change != step.cells.crend(); ++change)
                write(*change, change->before);
        return area;
    }
    case StepKind::InsertRow:
        if (forward) {
            Grid_Insert_Row(step.row, table, step.markFirstColumn);
        } else {
            Grid_Delete_Row(table, step.row);
            table.setRowCells(table.lastRow(), step.savedRow);
        }
        break;
    case StepKind::DeleteRow:
        if (forward) {
            Grid_Delete_Row(table, step.row);
        } else {
            Grid_Insert_Row(step.row, table, false);
            table.setRowCells(step.row, step.savedRow);
        }
        break;
    }
    return CellRange{step.row, 1, table.lastRow(), table.lastColumn()};
}
