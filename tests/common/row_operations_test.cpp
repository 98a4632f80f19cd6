#include "common/row_operations.h"
#include "lang/string_table.h"
#include "support/fake_message_sink.h"

// standard
#include <gtest/gtest.h>

namespace {

// A grid of 5 data rows with one column of each kind: 1 text, 2 check box, 3 pick list,
// 4 hidden. Data cells read "r<row>c<column>", headers and labels are set too, so a test
// sees when an operation touches them.
GridTable filledGrid(int dataRows = 5)
{
    GridTable grid(dataRows + 1, {ColumnKind::Text, ColumnKind::Text, ColumnKind::CheckBox,
                                  ColumnKind::PickList, ColumnKind::Hidden});
    for (int row = 0; row <= grid.lastRow(); ++row)
        for (int column = 0; column <= grid.lastColumn(); ++column)
            grid.setCell(row, column, QStringLiteral("r%1c%2").arg(row).arg(column));
    return grid;
}

QStringList cellsOf(int sourceRow)
{
    QStringList cells;
    for (int column = 1; column <= 4; ++column)
        cells.append(QStringLiteral("r%1c%2").arg(sourceRow).arg(column));
    return cells;
}

const QStringList kEmptyRow{QString(), QString(), QString(), QString()};

// Rows 1..last of a grid as the source row each came from (0 for an empty row), so a case
// can state the expected table as a short list.
QList<int> rowOrigins(const GridTable &grid)
{
    QList<int> origins;
    for (int row = 1; row <= grid.lastRow(); ++row) {
        int origin = -1;
        if (grid.rowCells(row) == kEmptyRow)
            origin = 0;
        for (int source = 1; source <= grid.lastRow() && origin < 0; ++source)
            if (grid.rowCells(row) == cellsOf(source))
                origin = source;
        origins.append(origin);
    }
    return origins;
}

void expectHeaderAndLabelsUntouched(const GridTable &grid)
{
    for (int column = 0; column <= grid.lastColumn(); ++column)
        EXPECT_EQ(grid.cell(0, column), QStringLiteral("r0c%1").arg(column));
    for (int row = 0; row <= grid.lastRow(); ++row)
        EXPECT_EQ(grid.cell(row, 0), QStringLiteral("r%1c0").arg(row));
}

struct MoveCase
{
    const char *name;
    int row;
    QList<int> expectedOrigins;
};

class DeleteRow : public ::testing::TestWithParam<MoveCase>
{
};

// Delete moves the rows below up, hidden column included, and empties the last row; a row
// outside the data rows (no current row, the header) changes nothing.
TEST_P(DeleteRow, MovesRowsUpAndEmptiesTheLast)
{
    GridTable grid = filledGrid();

    Grid_Delete_Row(grid, GetParam().row);

    EXPECT_EQ(rowOrigins(grid), GetParam().expectedOrigins);
    expectHeaderAndLabelsUntouched(grid);
}

const MoveCase kDeleteCases[] = {
    {"FirstRowOfFullTable", 1, {2, 3, 4, 5, 0}},  {"MiddleRow", 3, {1, 2, 4, 5, 0}},
    {"LastRowOnlyEmptiesIt", 5, {1, 2, 3, 4, 0}}, {"HeaderRowIgnored", 0, {1, 2, 3, 4, 5}},
    {"NoCurrentRowIgnored", -1, {1, 2, 3, 4, 5}}, {"BeyondLastRowIgnored", 6, {1, 2, 3, 4, 5}},
};
INSTANTIATE_TEST_SUITE_P(RowOperations, DeleteRow, ::testing::ValuesIn(kDeleteCases),
                         [](const auto &info) { return std::string(info.param.name); });

class InsertRow : public ::testing::TestWithParam<MoveCase>
{
};

// Insert moves the row and those below down, loses the old last row and empties the row.
TEST_P(InsertRow, MovesRowsDownAndLosesTheLast)
{
    GridTable grid = filledGrid();

    Grid_Insert_Row(GetParam().row, grid, false);

    EXPECT_EQ(rowOrigins(grid), GetParam().expectedOrigins);
    expectHeaderAndLabelsUntouched(grid);
}

const MoveCase kInsertCases[] = {
    {"RowThreeOfFullTable", 3, {1, 2, 0, 3, 4}},  {"FirstRow", 1, {0, 1, 2, 3, 4}},
    {"LastRowOnlyEmptiesIt", 5, {1, 2, 3, 4, 0}}, {"HeaderRowIgnored", 0, {1, 2, 3, 4, 5}},
    {"NoCurrentRowIgnored", -1, {1, 2, 3, 4, 5}},
};
INSTANTIATE_TEST_SUITE_P(RowOperations, InsertRow, ::testing::ValuesIn(kInsertCases),
                         [](const auto &info) { return std::string(info.param.name); });

// With the first-column mark the new row carries "Y" in column 1 and nothing else.
TEST(InsertRowMark, PutsYIntoColumnOne)
{
    GridTable grid = filledGrid();

    Grid_Insert_Row(2, grid, true);

    EXPECT_EQ(grid.rowCells(2),
              (QStringList{QStringLiteral("Y"), QString(), QString(), QString()}));
    EXPECT_EQ(grid.rowCells(3), cellsOf(2));
}

// Copy takes every data column in order, the hidden one included, and replaces whatever the
// clipboard held (it is shared by all editors).
TEST(CopyRow, ReplacesClipboardWithAllDataColumns)
{
    const GridTable grid = filledGrid();
    QStringList clipboard{QStringLiteral("old"), QStringLiteral("row"), QStringLiteral("of"),
                          QStringLiteral("another"), QStringLiteral("editor")};

    Grid_Copy_Row(grid, 4, clipboard);

    EXPECT_EQ(clipboard, cellsOf(4));
}

class PasteFixture
{
protected:
    PasteFixture()
    {
        strings.setText(kPasteOverwriteQuestion, QStringLiteral("Row Already used. Do you want "
                                                                "to overwrite the values?"));
        strings.setText(kPasteClipboardMismatch,
                        QStringLiteral("Error in the Copy values!!! Copy a valid row before "
                                       "Paste it"));
        strings.setText(kPasteNothingCopied,
                        QStringLiteral("Error!!! Copy a valid row before Paste it"));
    }

    StringTable strings;
    FakeMessageSink messages;
};

enum class Target
{
    Empty,
    OnlyCheckBoxTicked,
    OnlyBlanks,
    TextUsed,
    OnlyHiddenUsed,
};

struct PasteCase
{
    const char *name;
    bool copiedHere;
    int clipboardSize;
    Target target;
    bool answer;
    QList<FakeMessageSink::Shown> expectedMessages;
    bool expectWritten;
};

class PasteRow : public PasteFixture, public ::testing::TestWithParam<PasteCase>
{
};

// Paste refuses without a copy from this grid (1102, checked first) or with a clipboard that
// does not fit (1101); it asks (1100) only when a cell other than a check box holds more than
// blanks, and No leaves the row as it was.
TEST_P(PasteRow, WritesOnlyWhenAllowed)
{
    const PasteCase &param = GetParam();
    GridTable grid = filledGrid();
    grid.clearRow(3);
    switch (param.target) {
    case Target::Empty:
        break;
    case Target::OnlyCheckBoxTicked:
        grid.setCell(3, 2, QStringLiteral("Y"));
        break;
    case Target::OnlyBlanks:
        grid.setCell(3, 1, QStringLiteral("   "));
        break;
    case Target::TextUsed:
        grid.setCell(3, 3, QStringLiteral("UINT8"));
        break;
    case Target::OnlyHiddenUsed:
        grid.setCell(3, 4, QStringLiteral("x"));
        break;
    }
    const QStringList before = grid.rowCells(3);
    QStringList clipboard = cellsOf(1);
    while (clipboard.size() > param.clipboardSize)
        clipboard.removeLast();
    while (clipboard.size() < param.clipboardSize)
        clipboard.append(QStringLiteral("extra"));
    messages.answers = {param.answer};

    const bool written = Grid_Paste_Row(grid, 3, param.copiedHere, clipboard, strings, messages);

    EXPECT_EQ(written, param.expectWritten);
    EXPECT_EQ(grid.rowCells(3), param.expectWritten ? clipboard : before);
    ASSERT_EQ(messages.shown.size(), param.expectedMessages.size());
    for (qsizetype index = 0; index < messages.shown.size(); ++index) {
        EXPECT_EQ(messages.shown.at(index).kind, param.expectedMessages.at(index).kind);
        EXPECT_EQ(messages.shown.at(index).text, param.expectedMessages.at(index).text);
    }
    EXPECT_EQ(clipboard.size(), param.clipboardSize) << "a paste never empties the clipboard";
}

using Kind = FakeMessageSink::Kind;
const QString kQuestion = QStringLiteral("Row Already used. Do you want to overwrite the values?");
const QString kMismatch =
    QStringLiteral("Error in the Copy values!!! Copy a valid row before Paste it");
const QString kNothing = QStringLiteral("Error!!! Copy a valid row before Paste it");

const PasteCase kPasteCases[] = {
    {"NotCopiedHere", false, 4, Target::Empty, true, {{Kind::Error, kNothing}}, false},
    {"NotCopiedHereWinsOverMismatch",
     false,
     3,
     Target::Empty,
     true,
     {{Kind::Error, kNothing}},
     false},
    {"ClipboardShorter", true, 3, Target::Empty, true, {{Kind::Error, kMismatch}}, false},
    {"ClipboardLonger", true, 5, Target::Empty, true, {{Kind::Error, kMismatch}}, false},
    {"ClipboardEmpty", true, 0, Target::Empty, true, {{Kind::Error, kMismatch}}, false},
    {"EmptyRowNoQuestion", true, 4, Target::Empty, false, {}, true},
    {"OnlyCheckBoxTickedNoQuestion", true, 4, Target::OnlyCheckBoxTicked, false, {}, true},
    {"OnlyBlanksNoQuestion", true, 4, Target::OnlyBlanks, false, {}, true},
    {"UsedRowAnsweredNo", true, 4, Target::TextUsed, false, {{Kind::Question, kQuestion}}, false},
    {"UsedRowAnsweredYes", true, 4, Target::TextUsed, true, {{Kind::Question, kQuestion}}, true},
    {"HiddenColumnCountsAsUsed",
     true,
     4,
     Target::OnlyHiddenUsed,
     false,
     {{Kind::Question, kQuestion}},
     false},
};
INSTANTIATE_TEST_SUITE_P(RowOperations, PasteRow, ::testing::ValuesIn(kPasteCases),
                         [](const auto &info) { return std::string(info.param.name); });

class CopyPasteBetweenGrids : public PasteFixture, public ::testing::Test
{
protected:
    static constexpr int kPublish = 0;
    static constexpr int kSubscribe = 1;

    GridTable publish = filledGrid();
    GridTable subscribe = filledGrid();
    QStringList clipboard;
    CopiedHereFlags flags;

    void copy(const GridTable &grid, int gridIndex, int row)
    {
        Grid_Copy_Row(grid, row, clipboard);
        flags.markCopied(gridIndex);
    }
};

// A row copied on the publish grid cannot be pasted on the subscribe grid of the same editor.
TEST_F(CopyPasteBetweenGrids, PasteOnTheOtherGridIsRefused)
{
    copy(publish, kPublish, 2);

    EXPECT_FALSE(
        Grid_Paste_Row(subscribe, 4, flags.isSet(kSubscribe), clipboard, strings, messages));

    EXPECT_EQ(messages.texts(), QStringList{kNothing});
    EXPECT_EQ(subscribe.rowCells(4), cellsOf(4));
}

// Copy, Cancel, show again: the showing clears the flags, so Paste is refused.
TEST_F(CopyPasteBetweenGrids, ShowingTheEditorAgainForgetsTheCopy)
{
    copy(publish, kPublish, 2);
    flags.reset();

    EXPECT_FALSE(Grid_Paste_Row(publish, 4, flags.isSet(kPublish), clipboard, strings, messages));
    EXPECT_EQ(messages.texts(), QStringList{kNothing});
}

// Copying on the second grid clears the first grid's flag; the clipboard follows the last
// copy and can be pasted into several rows of its own grid.
TEST_F(CopyPasteBetweenGrids, LastCopyDecidesAndCanBePastedTwice)
{
    copy(publish, kPublish, 2);
    copy(subscribe, kSubscribe, 5);
    subscribe.clearRow(1);
    subscribe.clearRow(3);

    EXPECT_FALSE(flags.isSet(kPublish));
    ASSERT_TRUE(flags.isSet(kSubscribe));
    EXPECT_TRUE(Grid_Paste_Row(subscribe, 1, true, clipboard, strings, messages));
    EXPECT_TRUE(Grid_Paste_Row(subscribe, 3, true, clipboard, strings, messages));

    EXPECT_EQ(subscribe.rowCells(1), cellsOf(5));
    EXPECT_EQ(subscribe.rowCells(3), cellsOf(5));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Columns 1 and 3 visible, 2 and 4 hidden; 3 data rows.
GridTable gridWithHiddenColumns()
{
    return GridTable(4, {ColumnKind::Text, ColumnKind::Text, ColumnKind::Hidden,
                         ColumnKind::CheckBox, ColumnKind::Hidden});
}

struct EnterCase
{
    const char *name;
    bool option;
    char16_t key;
    int row;
    int column;
    EnterNextField expected;
};

class EnterKey : public ::testing::TestWithParam<EnterCase>
{
};

// With the option on, Enter is always consumed and walks the visible data columns row by row,
// wrapping from the last row to row 1; with the option off or another key nothing happens.
TEST_P(EnterKey, MovesToTheNextVisibleField)
{
    const EnterCase &param = GetParam();

    const EnterNextField result = Grid_Enter_Next_Field(
        gridWithHiddenColumns(), param.row, param.column, QChar(param.key), param.option);

    EXPECT_EQ(result.consumed, param.expected.consumed);
    EXPECT_EQ(result.row, param.expected.row);
    EXPECT_EQ(result.column, param.expected.column);
}

const EnterCase kEnterCases[] = {
    {"OptionOff", false, 13, 1, 1, {false, 1, 1}},
    {"OtherKey", true, u'a', 1, 1, {false, 1, 1}},
    {"NextColumnSkipsHidden", true, 13, 1, 1, {true, 1, 3}},
    {"LastVisibleColumnGoesToNextRow", true, 13, 2, 3, {true, 3, 1}},
    {"LastVisibleColumnOfLastRowWrapsToRowOne", true, 13, 3, 3, {true, 1, 1}},
    {"HeaderRowConsumedWithoutMove", true, 13, 0, 1, {true, 0, 1}},
    {"LabelColumnConsumedWithoutMove", true, 13, 2, 0, {true, 2, 0}},
};
INSTANTIATE_TEST_SUITE_P(GridBehaviours, EnterKey, ::testing::ValuesIn(kEnterCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct AutoSizeCase
{
    const char *name;
    bool option;
    int row;
    int column;
    std::optional<int> expected;
};

class HeaderAutoSize : public ::testing::TestWithParam<AutoSizeCase>
{
};

// Only a double click on a header cell with the option on sizes its column.
TEST_P(HeaderAutoSize, SizesOnlyOnHeaderWithOption)
{
    const AutoSizeCase &param = GetParam();

    EXPECT_EQ(Grid_Header_Auto_Size(gridWithHiddenColumns(), param.row, param.column, param.option),
              param.expected);
}

const AutoSizeCase kAutoSizeCases[] = {
    {"HeaderWithOption", true, 0, 3, 3},
    {"HeaderWithoutOption", false, 0, 3, std::nullopt},
    {"DataCellWithOption", true, 2, 3, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(GridBehaviours, HeaderAutoSize, ::testing::ValuesIn(kAutoSizeCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
