#include "common/table_history.h"

// standard
#include <algorithm>

namespace {

// Rows first..last-1 of a table move to first+1..last; the old last row is overwritten.
void moveRowsDown(GridTable &table, int first, int last)
{
    for (int row = last - 1; row >= first; --row)
        table.setRowCells(row + 1, table.rowCells(row));
}

// Rows first+1..last move to first..last-1; the old first row is overwritten.
void moveRowsUp(GridTable &table, int first, int last)
{
    for (int row = first; row < last; ++row)
        table.setRowCells(row, table.rowCells(row + 1));
}

} // namespace

bool TableHistory::record(int firstRow, const QList<QStringList> &before,
                          const QList<QStringList> &after)
{
    Q_ASSERT(before.size() == after.size());
    const qsizetype count = std::min(before.size(), after.size());
    // Only the changed rows matter: trim the equal ones at both ends.
    qsizetype first = 0;
    while (first < count && before[first] == after[first])
        ++first;
    if (first == count)
        return false;
    qsizetype last = count - 1;
    while (before[last] == after[last])
        --last;

    Step step;
    step.firstRow = firstRow + int(first);
    step.lastRow = firstRow + int(last);
    bool down = last > first;
    bool up = last > first;
    for (qsizetype index = first; index < last && (down || up); ++index) {
        down = down && after[index + 1] == before[index];
        up = up && after[index] == before[index + 1];
    }
    if (down) {
        step.kind = StepKind::RowsDown;
        step.leftRow = before[last];
        step.cameRow = after[first];
    } else if (up) {
        step.kind = StepKind::RowsUp;
        step.leftRow = before[first];
        step.cameRow = after[last];
    } else {
        for (qsizetype index = first; index <= last; ++index) {
            const QStringList &old = before[index];
            const QStringList &now = after[index];
            for (qsizetype cell = 0; cell < std::max(old.size(), now.size()); ++cell) {
                const QString oldText = old.value(cell);
                const QString newText = now.value(cell);
                if (oldText != newText)
                    step.cells.append({firstRow + int(index), int(cell) + 1, oldText, newText});
            }
        }
    }

    m_steps.resize(m_done);
    m_steps.append(std::move(step));
    if (m_steps.size() > kMaxSteps)
        m_steps.removeFirst();
    m_done = m_steps.size();
    return true;
}

std::optional<std::pair<int, int>> TableHistory::undoRows() const
{
    if (!canUndo())
        return std::nullopt;
    const Step &step = m_steps[m_done - 1];
    return std::pair{step.firstRow, step.lastRow};
}

std::optional<std::pair<int, int>> TableHistory::redoRows() const
{
    if (!canRedo())
        return std::nullopt;
    const Step &step = m_steps[m_done];
    return std::pair{step.firstRow, step.lastRow};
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

qsizetype TableHistory::keptTexts() const
{
    qsizetype texts = 0;
    for (const Step &step : m_steps)
        texts += 2 * step.cells.size() + step.leftRow.size() + step.cameRow.size();
    return texts;
}

CellRange TableHistory::apply(GridTable &table, const Step &step, bool forward)
{
    switch (step.kind) {
    case StepKind::Cells: {
        CellRange area{step.firstRow, table.lastColumn(), step.lastRow, 1};
        const auto write = [&table, &area](const CellChange &change, const QString &text) {
            table.setCell(change.row, change.column, text);
            area.left = std::min(area.left, change.column);
            area.right = std::max(area.right, change.column);
        };
        if (forward) {
            for (const CellChange &change : step.cells)
                write(change, change.after);
        } else {
            // in reverse, so a cell written twice ends with its first old text
            for (auto change = step.cells.crbegin(); change != step.cells.crend(); ++change)
                write(*change, change->before);
        }
        return area;
    }
    case StepKind::RowsDown:
        if (forward) {
            moveRowsDown(table, step.firstRow, step.lastRow);
            table.setRowCells(step.firstRow, step.cameRow);
        } else {
            moveRowsUp(table, step.firstRow, step.lastRow);
            table.setRowCells(step.lastRow, step.leftRow);
        }
        break;
    case StepKind::RowsUp:
        if (forward) {
            moveRowsUp(table, step.firstRow, step.lastRow);
            table.setRowCells(step.lastRow, step.cameRow);
        } else {
            moveRowsDown(table, step.firstRow, step.lastRow);
            table.setRowCells(step.firstRow, step.leftRow);
        }
        break;
    }
    return CellRange{step.firstRow, 1, step.lastRow, table.lastColumn()};
}
