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
    {"TrailingBlank", "12 ", 12},
    {"BlanksAround", "  0x2100  ", 0x2100},
    {"BlankInside", "0x21 00", -1},
    {"BlankAfterHexPrefix", "0x 21", -1},
    {"BlankAfterDollar", "$ 21", -1},
    {"TabAfter", "12\t", -1},
    {"NoBreakSpaceAfter", "12\xC2\xA0", -1},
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

// Table cells are decimal or "$"/"0x" hexadecimal with blanks (the space alone) around it;
// anything else is -1 for the data checks. The document's UTF-8 bytes read the same.
TEST_P(CellNumber, ReadsLikeTheTableEditors)
{
    EXPECT_EQ(parseCellNumber(QString::fromUtf8(GetParam().text)), GetParam().expected);
    EXPECT_EQ(tryParseCellNumber(QByteArrayView(GetParam().text)).value_or(-1),
              GetParam().expected);
}

struct BlankCase
{
    const char *name;
    const char *text;
    bool blankIsWhy;
};

constexpr BlankCase kBlankCases[] = {
    {"Inside", "14 39", true},        {"AfterSign", "- 5", true},
    {"AfterPrefix", "0x 2100", true}, {"Several", " 1 4 3 9 ", true},
    {"Around", " 1439 ", false},      {"OnlyBlanks", "   ", false},
    {"Words", "two bytes", false},    {"TabInside", "14\t39", false},
    {"NoBlank", "14x39", false},
};

class BlankInNumber : public ::testing::TestWithParam<BlankCase>
{
};

// A blank is named as the reason a text is no number only where leaving the blanks out would
// make it one.
TEST_P(BlankInNumber, IsNamedOnlyWhereItIsWhy)
{
    const QString text = QString::fromUtf8(GetParam().text);

    EXPECT_EQ(blankKeepsFromNumber(text), GetParam().blankIsWhy);
    EXPECT_EQ(blankInNumberNote(text).isEmpty(), !GetParam().blankIsWhy);
}

INSTANTIATE_TEST_SUITE_P(Texts, BlankInNumber, ::testing::ValuesIn(kBlankCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The settings document's numbers keep their own reading: blanks before a number only, so a
// document that compiled before compiles to the same images.
TEST(SettingNumber, TakesBlanksBeforeOnly)
{
    EXPECT_EQ(tryParseSettingNumber(QStringLiteral("  8883")), 8883);
    EXPECT_EQ(tryParseSettingNumber(QStringLiteral("8883 ")), std::nullopt);
    EXPECT_EQ(tryParseSettingNumber(QByteArrayView("8883 ")), std::nullopt);
    EXPECT_EQ(tryParseSettingNumber(QStringLiteral("0x22B3")), 8883);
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
