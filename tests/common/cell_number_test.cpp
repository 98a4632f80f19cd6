#include "common/cell_number.h"

// standard
#include <gtest/gtest.h>
#include <limits>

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
    {"PlusSign", "+7", 7},
    {"SignAlone", "-", -1},
    {"HexPrefixAlone", "0x", -1},
    {"BlankAfterSign", "- 5", -1},
    {"Largest", "9223372036854775807", 9223372036854775807LL},
    {"OneBeyondLargest", "9223372036854775808", -1},
    {"LargestHex", "0x7FFFFFFFFFFFFFFF", 9223372036854775807LL},
    {"HexBeyondLargest", "$8000000000000000", -1},
    {"FullwidthDigit", "1\xEF\xBC\x92", -1},
};

class CellNumber : public ::testing::TestWithParam<CellNumberCase>
{
};

// Table cells are decimal or "$"/"0x" hexadecimal after optional leading blanks; anything
// else is -1 for the data checks.
TEST_P(CellNumber, ReadsLikeTheTableEditors)
{
    EXPECT_EQ(parseCellNumber(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// The smallest value has no positive counterpart, and -1 is a number like any other.
TEST(CellNumber, SignedRangeEnds)
{
    EXPECT_EQ(tryParseCellNumber(QStringLiteral("-9223372036854775808")),
              std::numeric_limits<long long>::min());
    EXPECT_EQ(tryParseCellNumber(QStringLiteral("-9223372036854775809")), std::nullopt);
    EXPECT_EQ(tryParseCellNumber(QStringLiteral("-1")), -1);
    EXPECT_EQ(tryParseCellNumber(QStringLiteral("-0")), 0);
}

INSTANTIATE_TEST_SUITE_P(TableCells, CellNumber, ::testing::ValuesIn(kCellNumberCases),
                         [](const auto &info) { return std::string(info.param.name); });
