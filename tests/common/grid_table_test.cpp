// What counts as blank in a table cell: the space character and nothing else. It decides where
// a table ends, which rows a save keeps and what a check reads, so every reader takes it from
// the same place.

#include "common/grid_table.h"

// standard
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct BlankCase
{
    const char *name;
    QString text;
    bool blank;
    QString trimmed;
};

void PrintTo(const BlankCase &c, std::ostream *os)
{
    *os << c.name;
}

const BlankCase kBlankCases[] = {
    {"Empty", QString(), true, QString()},
    {"Spaces", QStringLiteral("   "), true, QString()},
    {"SpacesAround", QStringLiteral("  0x181 "), false, QStringLiteral("0x181")},
    // control characters are text: a key made of them is a key, which its check refuses
    {"SynchronousIdle", QStringLiteral("\x16"), false, QStringLiteral("\x16")},
    {"Tab", QStringLiteral("\t"), false, QStringLiteral("\t")},
    {"TabsAroundSpaces", QStringLiteral("\t \t"), false, QStringLiteral("\t \t")},
    {"LineBreak", QStringLiteral("\r\n"), false, QStringLiteral("\r\n")},
    {"Nul", QString(QChar(0)), false, QString(QChar(0))},
    {"NoBreakSpace", QString(QChar(0xA0)), false, QString(QChar(0xA0))},
    {"SpacesAroundControl", QStringLiteral(" \x1b "), false, QStringLiteral("\x1b")},
};

class BlankCell : public ::testing::TestWithParam<BlankCase>
{
};

TEST_P(BlankCell, OnlyTheSpaceIsBlank)
{
    EXPECT_EQ(isBlankCell(GetParam().text), GetParam().blank);
    EXPECT_EQ(trimmedCell(GetParam().text), GetParam().trimmed);

    // A row holds data by the same rule; a check box alone never makes it used.
    GridTable table(2, {ColumnKind::Text, ColumnKind::Text, ColumnKind::CheckBox});
    table.setCell(1, 1, GetParam().text);
    table.setCell(1, 2, QStringLiteral("Y"));
    EXPECT_EQ(table.holdsData(1), !GetParam().blank);
}

INSTANTIATE_TEST_SUITE_P(Cells, BlankCell, ::testing::ValuesIn(kBlankCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
