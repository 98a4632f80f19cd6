#include "common/cell_block.h"
#include "mqtt/mqtt_topic_document.h"

// standard
#include <gtest/gtest.h>
#include <string>

namespace {

using enum ColumnKind;
using enum WhenMissing;

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Five data rows; columns 1 text, 2 check box, 3 hidden, 4 fixed pick list, 5 pick list
// with free text, 6 text.
constexpr const char *kLevels[] = {"0", "1", "2"};
constexpr const char *kKeywords[] = {"$VALUE$"};
constexpr TableColumn kColumns[] = {
    {"Name", Text, Fails},
    {"On", CheckBox, No},
    {"Secret", Hidden, Empty},
    {"Level", PickList, Empty, kLevels},
    {"Form", PickList, Empty, kKeywords, true},
    {"Note", Text, Empty},
};
constexpr TableLayout kLayout{"Things", 5, 1, kColumns};

GridTable sampleTable()
{
    GridTable table = kLayout.emptyTable();
    table.setRowCells(1, {utf8("a1"), utf8("Y"), utf8("s1"), utf8("0"), utf8("f1"), utf8("n1")});
    table.setRowCells(2, {utf8("a2"), utf8("N"), utf8("s2"), utf8("1"), utf8("f2"), utf8("n2")});
    return table;
}

QString columnName(int column)
{
    return QString::fromLatin1(kColumns[column - 1].attribute);
}

// What spreadsheet programs put on the clipboard: a line break after every row, quotes around
// cells with line breaks or tabs; text editors give lines without quotes.
TEST(CellBlockText, ReadsWhatSpreadsheetsCopy)
{
    EXPECT_EQ(parseCellBlock(utf8("a\tb\r\nc\td\r\n")),
              CellBlock({{utf8("a"), utf8("b")}, {utf8("c"), utf8("d")}}));
    EXPECT_EQ(parseCellBlock(utf8("\"x\ny\"\t\"say \"\"hi\"\"\"\n")),
              CellBlock({{utf8("x\ny"), utf8("say \"hi\"")}}));
    EXPECT_EQ(parseCellBlock(utf8("12\" pipe")), CellBlock({{utf8("12\" pipe")}}));
    EXPECT_EQ(parseCellBlock(utf8("\t\n")), CellBlock({{QString(), QString()}}));
    EXPECT_TRUE(parseCellBlock(QString()).isEmpty());
}

// Copied cells come back unchanged when pasted, whatever they hold.
TEST(CellBlockText, WritesTextThatReadsBack)
{
    const CellBlock block{{utf8("plain"), utf8("tab\there"), utf8("\"q\"")},
                          {utf8("{\r\n$VALUE$\r\n}"), QString(), utf8("\xc3\xa4")}};

    const QString text = cellBlockText(block);

    EXPECT_EQ(text, utf8("plain\t\"tab\there\"\t\"\"\"q\"\"\"\n\"{\r\n$VALUE$\r\n}\"\t\t\xc3\xa4"));
    EXPECT_EQ(parseCellBlock(text), block);
}

// Office programs read the HTML table; markup in a cell is text, a line break stays in its cell.
TEST(CellBlockText, WritesAnEscapedHtmlTable)
{
    const QString html = cellBlockHtml({{utf8("<b>&"), utf8("a\r\nb")}});

    EXPECT_TRUE(html.contains(utf8("<tr><td>&lt;b&gt;&amp;</td><td>a<br "
                                   "style=\"mso-data-placement:same-cell;\">b</td></tr>")))
        << html.toStdString();
}

// Hidden columns and the label column never leave the grid; a gap in a ctrl-click selection
// is copied as empty cells.
TEST(CellBlockCopy, TakesVisibleDataColumnsOfTheSpannedRectangle)
{
    const GridTable table = sampleTable();

    EXPECT_EQ(copyCellBlock(table, {{1, 0, 2, 4}}),
              CellBlock({{utf8("a1"), utf8("Y"), utf8("0")}, {utf8("a2"), utf8("N"), utf8("1")}}));
    EXPECT_EQ(copyCellBlock(table, {{1, 1, 1, 1}, {2, 6, 2, 6}}),
              CellBlock({{utf8("a1"), QString(), QString(), QString(), QString()},
                         {QString(), QString(), QString(), QString(), utf8("n2")}}));
    EXPECT_TRUE(copyCellBlock(table, {{1, 3, 2, 3}}).isEmpty());
}

struct PasteCase
{
    const char *name;
    int row;
    int column;
    CellBlock block;
    std::optional<PasteRefusal> refusal;
    QList<CellWrite> writes;
    bool overwrites;
};

const QString kEmpty;

const PasteCase kPasteCases[] = {
    // the last row and the last column take a block that ends exactly on them
    {"EndsOnLastRowAndColumn",
     4,
     5,
     {{utf8("$VALUE$"), utf8("x")}, {utf8("free"), utf8("y")}},
     std::nullopt,
     {{4, 5, utf8("$VALUE$")}, {4, 6, utf8("x")}, {5, 5, utf8("free")}, {5, 6, utf8("y")}},
     false},
    {"OneRowPastTheLast",
     4,
     1,
     {{utf8("p")}, {utf8("q")}, {utf8("r")}},
     PasteRefusal{PasteProblem::PastLastRow, 6, 1, 2, 0, utf8("r")},
     {},
     false},
    {"OneColumnPastTheLast",
     3,
     5,
     {{utf8("p"), utf8("q"), utf8("r")}},
     PasteRefusal{PasteProblem::PastLastColumn, 3, 6, 0, 2, utf8("r")},
     {},
     false},
    // the hidden column 3 is skipped: the third block column lands on the pick list
    {"SkipsHiddenColumn",
     3,
     1,
     {{utf8("n"), utf8("Y"), utf8("2"), kEmpty}},
     std::nullopt,
     {{3, 1, utf8("n")}, {3, 2, utf8("Y")}, {3, 4, utf8("2")}},
     false},
    {"CheckBoxTakesYNOrNothing",
     3,
     2,
     {{utf8("N")}, {utf8("y")}},
     PasteRefusal{PasteProblem::CheckBoxValue, 4, 2, 1, 0, utf8("y")},
     {},
     false},
    {"FixedListTakesItsItems",
     3,
     4,
     {{utf8("2")}, {utf8("3")}},
     PasteRefusal{PasteProblem::PickListValue, 4, 4, 1, 0, utf8("3")},
     {},
     false},
    // the first bad cell in reading order is named, even when a later one is worse
    {"FirstBadCellNamed",
     4,
     2,
     {{utf8("Y"), utf8("9")}, {utf8("X"), utf8("0")}, {utf8("Y")}},
     PasteRefusal{PasteProblem::PickListValue, 4, 4, 0, 1, utf8("9")},
     {},
     false},
    // text over text asks; check boxes, blank cells and equal texts do not count as used
    {"OverUsedText", 2, 6, {{utf8("new")}}, std::nullopt, {{2, 6, utf8("new")}}, true},
    {"OverCheckBoxOnly", 1, 2, {{utf8("N")}}, std::nullopt, {{1, 2, utf8("N")}}, false},
    {"SameTextChangesNothing", 1, 1, {{utf8("a1"), utf8("Y")}}, std::nullopt, {}, false},
    {"EmptyCellsEmptyUsedOnes", 1, 6, {{kEmpty}}, std::nullopt, {{1, 6, kEmpty}}, true},
    // from the row-label column the block starts at the first data column
    {"FromLabelColumn", 5, 0, {{utf8("z")}}, std::nullopt, {{5, 1, utf8("z")}}, false},
    // TAB, CR and LF are text a cell holds; other control characters have no place in a
    // document
    {"TabAndLineBreaksAreText",
     3,
     6,
     {{utf8("a\tb\r\nc\rd \xF0\x9F\x98\x80")}},
     std::nullopt,
     {{3, 6, utf8("a\tb\r\nc\rd \xF0\x9F\x98\x80")}},
     false},
    {"SurrogateWithoutItsPair",
     3,
     6,
     {{QString(QChar(0xD83D)) + utf8("x")}},
     PasteRefusal{PasteProblem::ForbiddenCharacter, 3, 6, 0, 0, QString(QChar(0xD83D)) + utf8("x")},
     {},
     false},
    {"ControlCharacter",
     3,
     5,
     {{utf8("ok"), utf8("a\x1b"
                        "b")}},
     PasteRefusal{PasteProblem::ForbiddenCharacter, 3, 6, 0, 1,
                  utf8("a\x1b"
                       "b")},
     {},
     false},
};

class BlockPasteRules : public ::testing::TestWithParam<PasteCase>
{
};

// A paste is all or nothing: a refusal names the first bad cell and writes nothing.
TEST_P(BlockPasteRules, FitsOrIsRefusedAsAWhole)
{
    const PasteCase &c = GetParam();
    const GridTable table = sampleTable();

    const BlockPaste plan =
        planBlockPaste(table, layoutAccepts(kColumns), c.row, c.column, c.block);

    EXPECT_EQ(plan.refusal, c.refusal);
    EXPECT_EQ(plan.writes, c.writes);
    EXPECT_EQ(plan.overwritesUsedCells, c.overwrites);
}

INSTANTIATE_TEST_SUITE_P(Pastes, BlockPasteRules, ::testing::ValuesIn(kPasteCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The message says what was refused and where, in words of the grid.
TEST(BlockPasteRules, RefusalTextNamesTheCell)
{
    const GridTable table = sampleTable();

    EXPECT_EQ(
        pasteRefusalText({PasteProblem::PastLastRow, 6, 1, 2, 0, utf8("r")}, table, columnName),
        utf8("Nothing was pasted: row 3 of the copied cells would land on row 6, past the "
             "last row 5."));
    EXPECT_EQ(
        pasteRefusalText({PasteProblem::PastLastColumn, 3, 6, 0, 2, utf8("r")}, table, columnName),
        utf8("Nothing was pasted: column 3 of the copied cells would land past the last "
             "column \"Note\"."));
    EXPECT_EQ(
        pasteRefusalText({PasteProblem::CheckBoxValue, 4, 2, 1, 0, utf8("y")}, table, columnName),
        utf8("Nothing was pasted: the check box in row 4, column \"On\" cannot hold "
             "\"y\"; it takes Y, N or nothing."));
    EXPECT_EQ(
        pasteRefusalText({PasteProblem::PickListValue, 4, 4, 1, 0, utf8("3")}, table, columnName),
        utf8("Nothing was pasted: the list in row 4, column \"Level\" cannot hold \"3\"."));
    EXPECT_EQ(pasteRefusalText({PasteProblem::ForbiddenCharacter, 3, 6, 0, 1, utf8("ok\x0b")},
                               table, columnName),
              utf8("Nothing was pasted: the cell in row 3, column \"Note\" would get the control "
                   "character U+000B, which no table cell can hold."));
}

// Text from another program may be far larger than any table: only the rows and cells that can
// land, and one more each way, are read, and the paste is planned just as for the whole text.
TEST(BlockPasteRules, ABlockCutAtItsBoundsIsPlannedAsTheWhole)
{
    const GridTable table = sampleTable();
    struct Case
    {
        int row;
        int column;
        QString text;
        bool refused;
    };
    const Case cases[] = {
        {1, 1, utf8("x\tY\n").repeated(100000), true},         // far too many rows
        {2, 4, utf8("1") + utf8("\t").repeated(100000), true}, // far too many cells
        {2, 1, utf8("p\tN\t2\tf\tq\n").repeated(4), false},    // fits exactly
        {5, 6, utf8("\"x\ny\"\t\"\n\"\n").repeated(3), true},  // quoted line breaks
    };
    for (const Case &c : cases) {
        const PasteBounds bounds = pasteBounds(table, c.row, c.column);
        const CellBlock whole = parseCellBlock(c.text);
        const CellBlock cut = parseCellBlock(c.text, bounds.rows, bounds.columns);

        EXPECT_LE(cut.size(), 6);
        for (const QStringList &cells : cut)
            EXPECT_LE(cells.size(), 6);
        const BlockPaste expected =
            planBlockPaste(table, layoutAccepts(kColumns), c.row, c.column, whole);
        const BlockPaste planned =
            planBlockPaste(table, layoutAccepts(kColumns), c.row, c.column, cut);
        EXPECT_EQ(expected.refusal.has_value(), c.refused) << c.row << "," << c.column;
        EXPECT_EQ(planned.refusal, expected.refusal) << c.row << "," << c.column;
        EXPECT_EQ(planned.writes, expected.writes) << c.row << "," << c.column;
    }
    EXPECT_EQ(parseCellBlock(utf8("a\tb\tc\nd\ne"), 2, 2),
              CellBlock({{utf8("a"), utf8("b")}, {utf8("d")}}));
}

// The real tables: QoS and DataType are fixed lists, the Template list takes any text, and
// pasting a full row of visible publish columns skips the three hidden ones.
TEST(BlockPasteRules, PublishTableColumns)
{
    const TableLayout &layout = MqttTopicDocument::publishLayout();
    const GridTable table = layout.emptyTable();
    const CellBlock row{{utf8("t"), utf8("Y"), utf8("1"), utf8("Float"), utf8("4"), utf8("0"),
                         utf8("{$VALUE$}"), utf8("Y"), utf8("N"), utf8("Y"), utf8("100"),
                         utf8("m")}};

    const BlockPaste plan = planBlockPaste(table, layoutAccepts(layout.columns), 1024, 1, row);

    ASSERT_FALSE(plan.refusal.has_value());
    ASSERT_EQ(plan.writes.size(), 12);
    EXPECT_EQ(plan.writes[6], (CellWrite{1024, MqttPublishColumn::Template, utf8("{$VALUE$}")}));
    EXPECT_EQ(plan.writes[11], (CellWrite{1024, MqttPublishColumn::Mnemonic, utf8("m")}));
    EXPECT_EQ(planBlockPaste(table, layoutAccepts(layout.columns), 1, MqttPublishColumn::DataType,
                             {{utf8("int")}})
                  .refusal->problem,
              PasteProblem::PickListValue);
}

// A paste starts at the top-left corner of the rectangle spanning the selection, whatever the
// order the ranges were selected in.
TEST(BlockPasteRules, StartsAtTheTopLeftOfTheSelection)
{
    EXPECT_EQ(pasteStart({}), std::nullopt);
    EXPECT_EQ(pasteStart({{4, 1, 5, 6}}), (CellPlace{4, 1}));
    EXPECT_EQ(pasteStart({{7, 2, 7, 2}, {3, 5, 4, 6}}), (CellPlace{3, 2}));
}

// Delete empties the visible cells that hold text, check boxes included, hidden ones never.
TEST(BlockDelete, EmptiesVisibleCellsWithText)
{
    const GridTable table = sampleTable();

    const QList<CellWrite> writes = blockDeleteWrites(table, {{1, 2, 3, 4}, {2, 4, 2, 4}});

    EXPECT_EQ(writes,
              (QList<CellWrite>{{1, 2, kEmpty}, {1, 4, kEmpty}, {2, 2, kEmpty}, {2, 4, kEmpty}}));
}

} // namespace
