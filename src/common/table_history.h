#pragma once

#include "common/cell_block.h"
#include "common/grid_table.h"

// Qt
#include <QList>
#include <QString>
#include <QStringList>

// standard
#include <optional>

// The undo and redo history of one table during one showing of its editor. Every change to
// the table goes through it, one step per user action: a typed cell or a check box, a block
// paste or delete, Insert Row and Delete Row, Paste Row, a CSV import. A step keeps only what
// it changed (the cells with their old and new text, or for Insert Row and Delete Row the one
// row that leaves the table), never a copy of the table, so a 1024-row table costs little per
// step. A change that leaves every cell as it was makes no step. A new step drops the steps
// that could be redone.
class TableHistory
{
public:
    // Steps kept; the oldest goes when a new one would pass this.
    static constexpr int kMaxSteps = 1000;

    // Writes the cells, later writes to the same cell winning.
    bool setCells(GridTable &table, const QList<CellWrite> &writes);
    // Grid_Insert_Row on table.
    bool insertRow(GridTable &table, int row, bool markFirstColumn);
    // Grid_Delete_Row on table.
    bool deleteRow(GridTable &table, int row);
    // Makes table equal to replacement, which has the same size; only the cells that differ
    // are kept. For changes made elsewhere (Paste Row) and for a CSV import.
    bool replace(GridTable &table, const GridTable &replacement);

    // Takes back the last step, or does again the last step taken back. Gives the cells that
    // changed (for the view), nothing when there was no step.
    std::optional<CellRange> undo(GridTable &table);
    std::optional<CellRange> redo(GridTable &table);

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    int undoCount() const { return int(m_done); }
    int redoCount() const { return int(m_steps.size() - m_done); }
    // Forgets every step, as when the editor is shown again.
    void clear();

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
        InsertRow,
        DeleteRow
    };
    struct Step
    {
        StepKind kind = StepKind::Cells;
        QList<CellChange> cells;
        int row = 0;
        bool markFirstColumn = false;
        // InsertRow: the old last row, which the insert pushed out; DeleteRow: the deleted row.
        QStringList savedRow;
    };

    void push(Step step);
    static CellRange apply(GridTable &table, const Step &step, bool forward);

    QList<Step> m_steps;
    qsizetype m_done = 0;
};
