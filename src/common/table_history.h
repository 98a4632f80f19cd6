#pragma once

#include "common/cell_block.h"
#include "common/grid_table.h"

// Qt
#include <QList>
#include <QString>
#include <QStringList>

// standard
#include <optional>

// The undo and redo history of one table during one showing of its editor. Whoever edits the
// table records each user action as one step: the data rows it could touch, as they were
// before and as they are after (data columns 1..last of each row). A step keeps only what it
// needs to go both ways, never a copy of the table:
// - rows that moved down by one (Insert Row) or up by one (Delete Row) keep the one row that
//   came in and the one that left, so a row button on a full 1024-row table costs two rows;
// - anything else (typing, a check box, Paste Row, a block paste or delete, a CSV import)
//   keeps the cells that changed with their old and new text.
// A change that leaves every cell as it was makes no step; a new step drops the steps that
// could be redone.
class TableHistory
{
public:
    // Steps kept; the oldest goes when a new one would pass this.
    static constexpr int kMaxSteps = 1000;

    // Keeps the change of data rows firstRow.. from before to after (the same number of rows,
    // each of data columns 1..last) as one step. False when nothing changed.
    bool record(int firstRow, const QList<QStringList> &before, const QList<QStringList> &after);

    // The data rows the step that undo or redo would apply touches; nothing when there is none.
    // An editor that tells its views about changes row by row asks first, then applies.
    std::optional<std::pair<int, int>> undoRows() const;
    std::optional<std::pair<int, int>> redoRows() const;

    // Takes back the last step, or does again the last step taken back, on table. Gives the
    // cells that changed, nothing when there was no step.
    std::optional<CellRange> undo(GridTable &table);
    std::optional<CellRange> redo(GridTable &table);

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    int undoCount() const { return int(m_done); }
    int redoCount() const { return int(m_steps.size() - m_done); }
    // Forgets every step, as when the editor is shown again.
    void clear();
    // The cell texts all steps keep, old and new: what the history costs.
    qsizetype keptTexts() const;

private:
    struct CellChange
    {
        int row;
        int column;
        QString before;
        QString after;
    };
    enum class StepKind
    {
        Cells,
        RowsDown, // rows first..last-1 moved to first+1..last; a new row came in at first
        RowsUp    // rows first+1..last moved to first..last-1; a new row came in at last
    };
    struct Step
    {
        StepKind kind = StepKind::Cells;
        int firstRow = 0;
        int lastRow = 0;
        QList<CellChange> cells;
        // Row steps: the row that left (before) and the row that came in (after).
        QStringList leftRow;
        QStringList cameRow;
    };

    static CellRange apply(GridTable &table, const Step &step, bool forward);

    QList<Step> m_steps;
    qsizetype m_done = 0;
};
