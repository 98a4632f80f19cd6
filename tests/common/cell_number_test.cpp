#include "common/cell_number.h"

// standard
#include <gtest/gtest.h>

struct CellNumberCase
{
    const char *name;
    const char *text;
    long long expected;
};

constexpr CellNumberCase kCellNumberCases[] = {
    {"Decimal", "8192", 8192},
    {"HexPrefix", "0x2000", 8192},
    {"HexPrefixUpper", "0X2000", 8192},
    {"HexDollar", "$2000", 8192},
    {"LowerHexDigits", "$ff", 255},
    {"LeadingBlanks", "  $2000", 8192},
    {"Negative", "-5", -5},
    {"TrailingBlank", "12 ", -1},
    {"Empty", "", -1},
    {"OnlyBlanks", "   ", -1},
    {"NotANumber", "abc", -1},
    {"DollarAlone", "$", -1},
    {"HexWithSign", "$-1", -1},
    {"DecimalWithHexDigit", "12a", -1},
    {"Overflow", "99999999999999999999", -1},
};

class CellNumber : public ::testing::TestWithParam<CellNumberCase>
{
};

// Table cells are decimal or "$"/"0x" hexadecimal after optional leading blanks; anything
// else is -1 for the data checks.
TEST_P(CellNumber, ReadsLikeTheTableEditors)
{
    EXPECT_EQ(parseCellNumber(QString::fromLatin1(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(TableCells, CellNumber, ::testing::ValuesIn(kCellNumberCases),
                         [](const auto &info) { return std::string(info.param.name); });
