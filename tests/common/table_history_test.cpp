#include "common/row_operations.h"
#include "common/table_history.h"

// standard
#include <functional>
#include <gtest/gtest.h>

namespace {

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

// Four data rows of three columns: a text, a check box, a hidden one.
GridTable smallTable(int dataRows = 4)
{
    GridTable table(dataRows + 1,
                    {ColumnKind::Text, ColumnKind::Text, ColumnKind::CheckBox, ColumnKind::Hidden});
    for (int row = 1; row <= dataRows; ++row)
        table.setCell(row, 0, QString::number(row));
    return table;
}

// Every row filled, so that Insert Row pushes the last one out.
GridTable fullTable(int dataRows = 4)
{
    GridTable table = smallTable(dataRows);
    for (int row = 1; row <= dataRows; ++row)
        table.setRowCells(
            row, {QStringLiteral("r%1").arg(row), text("Y"), QStringLiteral("h%1").arg(row)});
    return table;
}

QList<QStringList> rowsOf(const GridTable &table, int first, int last)
{
    QList<QStringList> rows;
    for (int row = first; row <= last; ++row)
        rows.append(table.rowCells(row));
    return rows;
}

// One user action as the grid model makes it: rows first..last before, the change, the rows
// after, recorded as one step.
bool edit(GridTable &table, TableHistory &history, int first, int last,
          const std::function<void(GridTable &)> &change)
{
    const QList<QStringList> before = rowsOf(table, first, last);
    change(table);
    return history.record(first, before, rowsOf(table, first, last));
}

// Undo walks back through every state a mixed sequence of user actions went through, and redo
// walks forward through them again, whatever kind each step was.
TEST(TableHistory, UndoAndRedoRetraceAMixedSequence)
{
    GridTable table = fullTable();
    TableHistory history;
    QList<GridTable> states{table};
    const auto step = [&](int first, int last, const std::function<void(GridTable &)> &change) {
        ASSERT_TRUE(edit(table, history, first, last, change));
        states.append(table);
    };

    // typing, Insert Row (r4 falls out), a check box, a block paste over two rows, Delete Row,
    // Paste Row, a CSV import replacing everything
    step(2, 2, [](GridTable &t) { t.setCell(2, 1, text("typed")); });
    step(2, 4, [](GridTable &t) { Grid_Insert_Row(2, t, false); });
    step(3, 3, [](GridTable &t) { t.setCell(3, 2, text("N")); });
    step(1, 2, [](GridTable &t) {
        t.setCell(1, 1, text("p1"));
        t.setCell(1, 2, QString());
        t.setCell(2, 1, text("p2"));
    });
    step(1, 4, [](GridTable &t) { Grid_Delete_Row(t, 1); });
    step(4, 4, [](GridTable &t) { t.setRowCells(4, t.rowCells(1)); });
    GridTable imported = smallTable();
    imported.setRowCells(1, {text("csv"), text("N"), text("hidden")});
    step(1, 4, [&imported](GridTable &t) { t = imported; });

    ASSERT_EQ(history.undoCount(), 7);
    for (qsizetype index = states.size() - 2; index >= 0; --index) {
        ASSERT_TRUE(history.undo(table).has_value());
        EXPECT_EQ(table, states[index]) << "after undoing step " << index + 1;
    }
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.undo(table).has_value());
    for (qsizetype index = 1; index < states.size(); ++index) {
        ASSERT_TRUE(history.redo(table).has_value());
        EXPECT_EQ(table, states[index]) << "after redoing step " << index;
    }
    EXPECT_FALSE(history.canRedo());
}

// A row button on a full 1024-row table keeps two rows, not the table, and undo brings back
// the row that Insert Row pushed out or Delete Row removed.
TEST(TableHistory, RowStepsKeepOnlyTheRowsThatCameAndLeft)
{
    const GridTable full = fullTable(1024);
    GridTable table = full;
    TableHistory history;

    ASSERT_TRUE(edit(table, history, 1, 1024, [](GridTable &t) { Grid_Insert_Row(1, t, false); }));
    EXPECT_EQ(table.rowCells(1024), QStringList({text("r1023"), text("Y"), text("h1023")}));
    EXPECT_EQ(history.keptTexts(), 6);
    EXPECT_EQ(history.undoRows(), (std::pair{1, 1024}));
    EXPECT_EQ(history.undo(table), (CellRange{1, 1, 1024, 3}));
    EXPECT_EQ(table, full);

    ASSERT_TRUE(edit(table, history, 7, 1024, [](GridTable &t) { Grid_Delete_Row(t, 7); }));
    EXPECT_EQ(history.keptTexts(), 6);
    history.undo(table);
    EXPECT_EQ(table, full);
    history.redo(table);
    EXPECT_EQ(table.rowCells(7), QStringList({text("r8"), text("Y"), text("h8")}));
    EXPECT_EQ(table.rowCells(1024), QStringList({QString(), QString(), QString()}));
}

// A cell step keeps the changed cells only and tells the rows and columns it touched, trimmed
// to the rows that really changed.
TEST(TableHistory, CellStepsKeepChangedCellsAndTellTheirArea)
{
    GridTable table = fullTable();
    TableHistory history;

    ASSERT_TRUE(edit(table, history, 1, 4, [](GridTable &t) {
        t.setCell(3, 2, text("N"));
        t.setCell(2, 1, text("a"));
    }));

    EXPECT_EQ(history.keptTexts(), 4);
    EXPECT_EQ(history.undoRows(), (std::pair{2, 3}));
    EXPECT_EQ(history.undo(table), (CellRange{2, 1, 3, 2}));
    EXPECT_EQ(history.redoRows(), (std::pair{2, 3}));
    EXPECT_EQ(history.redo(table), (CellRange{2, 1, 3, 2}));
}

// A change that leaves every cell as it was is not a step: typing the same text, Insert Row
// among empty rows, a replace by an equal table.
TEST(TableHistory, ChangesThatChangeNothingMakeNoStep)
{
    GridTable table = fullTable();
    table.setRowCells(3, {});
    table.setRowCells(4, {});
    TableHistory history;

    EXPECT_FALSE(edit(table, history, 1, 1, [](GridTable &t) { t.setCell(1, 1, text("r1")); }));
    EXPECT_FALSE(edit(table, history, 3, 4, [](GridTable &t) { Grid_Insert_Row(3, t, false); }));
    EXPECT_FALSE(edit(table, history, 1, 4, [](GridTable &t) { t = GridTable(t); }));

    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.undoRows(), std::nullopt);
}

// A new action after an undo drops what could have been redone.
TEST(TableHistory, NewStepDropsTheRedoSteps)
{
    GridTable table = smallTable();
    TableHistory history;
    edit(table, history, 1, 1, [](GridTable &t) { t.setCell(1, 1, text("a")); });
    edit(table, history, 1, 1, [](GridTable &t) { t.setCell(1, 1, text("b")); });
    history.undo(table);
    ASSERT_TRUE(history.canRedo());

    edit(table, history, 2, 2, [](GridTable &t) { t.setCell(2, 1, text("c")); });

    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoCount(), 2);
    history.undo(table);
    history.undo(table);
    EXPECT_EQ(table, smallTable());
}

// The history keeps its newest steps up to its limit; clear forgets all, as a new showing does.
TEST(TableHistory, KeepsTheNewestStepsUpToItsLimit)
{
    GridTable table = smallTable();
    TableHistory history;
    for (int index = 0; index <= TableHistory::kMaxSteps; ++index)
        edit(table, history, 1, 1,
             [index](GridTable &t) { t.setCell(1, 1, QString::number(index)); });

    EXPECT_EQ(history.undoCount(), TableHistory::kMaxSteps);
    while (history.undo(table).has_value()) {
    }
    EXPECT_EQ(table.cell(1, 1), text("0"));

    history.clear();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.keptTexts(), 0);
}

} // namespace
