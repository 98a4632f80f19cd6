#pragma once

#include "common/cell_block.h"
#include "common/table_history.h"

// Qt
#include <QObject>

class GridTableModel;

// The undo and redo history of one grid model. Every edit the model reports (rowsEdited: a
// typed cell, a check box, a row button, a block paste or delete, a CSV import) becomes one
// step; undo and redo go back through the model, so views repaint and the rows are checked
// again. A reset of the model (the editor loading its document on a new showing) forgets every
// step, so Cancel and a new showing leave nothing to undo.
class GridTableHistory : public QObject
{
    Q_OBJECT

public:
    explicit GridTableHistory(GridTableModel &model, QObject *parent = nullptr);

    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    // False when there was nothing to undo or redo.
    bool undo();
    bool redo();
    void clear();
    const TableHistory &steps() const { return m_history; }

signals:
    // What can be undone or redone may have changed.
    void changed();

private:
    void recordEdit(int firstRow, const QList<QStringList> &before,
                    const QList<QStringList> &after);

    GridTableModel &m_model;
    TableHistory m_history;
    bool m_replaying = false;
};

// What a paste may put into a column of model: a check box "Y", "N" or nothing, a pick list
// that offers items without free text one of them or nothing, any other column any text.
CellAccepts modelAccepts(const GridTableModel &model);

// Writes the cells through the model as one edit (one undo step). False when nothing changed.
bool writeCells(GridTableModel &model, const QList<CellWrite> &writes);

// Replaces every data cell of the model's table by those of table (same size) as one edit.
bool replaceCells(GridTableModel &model, const GridTable &table);
