#include "common/row_operations.h"
#include "common/table_history.h"

// standard
#include <gtest/gtest.h>

namespace {

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

// Four data rows of three columns: a text, a check box, a hidden one.
GridTable smallTable()
{
    GridTable table(5,
                    {ColumnKind::Text, ColumnKind::Text, ColumnKind::CheckBox, ColumnKind::Hidden});
    for (int row = 1; row <= 4; ++row)
        table.setCell(row, 0, QString::number(row));
    return table;
}

// Rows 1 to 4 of a full table, so that Insert Row pushes the last one out.
GridTable fullTable()
{
    GridTable table = smallTable();
    for (int row = 1; row <= 4; ++row)
        table.setRowCells(
            row, {QStringLiteral("r%1").arg(row), text("Y"), QStringLiteral("h%1").arg(row)});
    return table;
}

// Undo walks back through every state a mixed sequence of user actions went through, and redo
// walks forward through them again, whatever kind each step was.
TEST(TableHistory, UndoAndRedoRetraceAMixedSequence)
{
    GridTable table = fullTable();
    TableHistory history;
    QList<GridTable> states{table};
    const auto step = [&](bool changed) {
        ASSERT_TRUE(changed);
        states.append(table);
    };

    step(history.setCells(table, {{2, 1, text("typed")}})); // typing
    step(history.insertRow(table, 2, false));               // Insert Row, r4 lost
    step(history.setCells(table, {{3, 2, text("N")}}));     // a check box
    step(history.setCells(table, {{1, 1, text("p1")}, {1, 2, text("")}, {2, 1, text("p2")}}));
    step(history.deleteRow(table, 1)); // Delete Row
    GridTable pasted = table;          // Paste Row elsewhere
    pasted.setRowCells(4, pasted.rowCells(1));
    step(history.replace(table, pasted));
    GridTable imported = smallTable(); // a CSV import
    imported.setRowCells(1, {text("csv"), text("N"), text("hidden")});
    step(history.replace(table, imported));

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

// The row steps keep one row, not the table: undo brings back a row that Insert Row pushed
// out of a full table and a row that Delete Row removed.
TEST(TableHistory, RowStepsBringBackTheRowThatLeft)
{
    GridTable table = fullTable();
    TableHistory history;

    ASSERT_TRUE(history.insertRow(table, 1, false));
    EXPECT_EQ(table.rowCells(4), QStringList({text("r3"), text("Y"), text("h3")}));
    const std::optional<CellRange> undone = history.undo(table);
    EXPECT_EQ(table, fullTable());
    EXPECT_EQ(undone, (CellRange{1, 1, 4, 3}));

    ASSERT_TRUE(history.deleteRow(table, 4));
    EXPECT_TRUE(table.rowCells(4).join(QString()).isEmpty());
    history.undo(table);
    EXPECT_EQ(table, fullTable());
}

// What the view repaints after a cell step: the rectangle of the cells it changed.
TEST(TableHistory, CellStepsReportTheirArea)
{
    GridTable table = smallTable();
    TableHistory history;

    history.setCells(table, {{3, 2, text("Y")}, {1, 1, text("a")}});

    EXPECT_EQ(history.undo(table), (CellRange{1, 1, 3, 2}));
    EXPECT_EQ(history.redo(table), (CellRange{1, 1, 3, 2}));
}

// A step that would change nothing is not a step: typing the same text, Insert or Delete Row
// among empty rows, a replace by an equal table, cells outside the data area.
TEST(TableHistory, ChangesThatChangeNothingMakeNoStep)
{
    GridTable table = fullTable();
    table.setRowCells(3, {});
    table.setRowCells(4, {});
    TableHistory history;

    EXPECT_FALSE(history.setCells(table, {{1, 1, text("r1")}}));
    EXPECT_FALSE(history.setCells(table, {{0, 1, text("header")}, {1, 0, text("label")}}));
    EXPECT_FALSE(history.insertRow(table, 3, false));
    EXPECT_FALSE(history.deleteRow(table, 4));
    EXPECT_FALSE(history.replace(table, GridTable(table)));
    EXPECT_FALSE(history.insertRow(table, 0, false));

    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(table.cell(0, 1), QString());
}

// A cell written twice in one step ends, after undo, with the text it had before the step.
TEST(TableHistory, CellWrittenTwiceInOneStepUndoesToItsFirstText)
{
    GridTable table = fullTable();
    TableHistory history;

    history.setCells(table, {{1, 1, text("x")}, {1, 1, text("y")}});
    EXPECT_EQ(table.cell(1, 1), text("y"));
    history.undo(table);

    EXPECT_EQ(table, fullTable());
}

// A new action after an undo drops what could have been redone.
TEST(TableHistory, NewStepDropsTheRedoSteps)
{
    GridTable table = smallTable();
    TableHistory history;
    history.setCells(table, {{1, 1, text("a")}});
    history.setCells(table, {{1, 1, text("b")}});
    history.undo(table);
    ASSERT_TRUE(history.canRedo());

    history.setCells(table, {{2, 1, text("c")}});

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
        history.setCells(table, {{1, 1, QString::number(index)}});

    EXPECT_EQ(history.undoCount(), TableHistory::kMaxSteps);
    while (history.undo(table))
        ;
    EXPECT_EQ(table.cell(1, 1), text("0"));

    history.clear();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
}

} // namespace
