/*
 * Checks the gateway's payload rules: how a row's little-endian bytes become payload text by type,
 * how received text becomes exactly the row's bytes or is refused, which sizes each type takes,
 * how templates are filled and matched, and how MQTT topic filters match topics. Parameterized
 * suites pair a type and hex bytes with the text formatValue gives, or a type, row length and text
 * with the bytes parseValue gives, where a null means refusal. The other tests pin refusal
 * messages word for word and build an InputTemplate with splitInputTemplate before handing it to
 * matchTemplate or receivedValue.
 */
#include "virtual_gateway/payload.h"

// standard
#include <gtest/gtest.h>

using payload::DataType;

namespace {

// Turns the tables' hex into raw bytes in written order, so "3412" is 0x34 then 0x12, which
// little-endian reads as 0x1234.
QByteArray hx(const char *hex)
{
    return QByteArray::fromHex(hex);
}

struct FormatCase
{
    DataType type;
    const char *bytes; // hexadecimal, little-endian as in the data array
    const char *text;
};

class PayloadFormat : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(PayloadFormat, BytesGiveTheirText)
{
    const FormatCase &c = GetParam();
    // The row's length is the number of bytes in the hex, so the same bytes read by type and
    // width: "ff" is 255 as Int but -1 as SInt, and "3412" as Int is 4660.
    EXPECT_EQ(payload::formatValue(c.type, hx(c.bytes)).toStdString(), c.text);
}

// SInt sign-extends from the top byte of any length (feffff is 0xfffffe, so -2), and Float picks
// single or double by length, printing the shortest text that gives back that value in that width.
// String stops at the first zero byte and shows a byte that is not UTF-8 as U+FFFD (EF BF BD).
INSTANTIATE_TEST_SUITE_P(
    Types, PayloadFormat,
    ::testing::Values(FormatCase{DataType::Int, "2a", "42"}, FormatCase{DataType::Int, "ff", "255"},
                      FormatCase{DataType::Int, "3412", "4660"},
                      FormatCase{DataType::Int, "ffffffffffffffff", "18446744073709551615"},
                      FormatCase{DataType::SInt, "ff", "-1"},
                      FormatCase{DataType::SInt, "0080", "-32768"},
                      FormatCase{DataType::SInt, "ff7f", "32767"},
                      FormatCase{DataType::SInt, "feffff", "-2"}, // three bytes
                      FormatCase{DataType::SInt, "0000000000000080", "-9223372036854775808"},
                      FormatCase{DataType::Float, "0000ac41", "21.5"},
                      FormatCase{DataType::Float, "cdcccc3d", "0.1"}, // single 0.1, not 0.100000001
                      FormatCase{DataType::Float, "9a9999999999b93f", "0.1"},
                      FormatCase{DataType::Float, "0000803f", "1"},
                      FormatCase{DataType::Float, "000080ff", "-inf"},
                      FormatCase{DataType::Float, "0000c07f", "nan"},
                      FormatCase{DataType::String, "4f4b00585858", "OK"},
                      FormatCase{DataType::String, "c3a9", "\xC3\xA9"},
                      FormatCase{DataType::String, "41ff42",
                                 "A\xEF\xBF\xBD"
                                 "B"},
                      FormatCase{DataType::String, "00", ""},
                      FormatCase{DataType::Base64, "000102", "AAEC"},
                      FormatCase{DataType::Base64, "ff", "/w=="}));

// A refused value counts the row's bytes in words: one byte, two bytes.
TEST(PayloadRefusal, CountsBytesInWords)
{
    // Each value is one step past what the row holds, so both the limit and the singular or plural
    // wording are pinned: 256 is one above 255, 0x10000 one above 0xFFFF, -129 below -128, 40000
    // above 32767. Base64 must decode to exactly the row's length, whether it gives too few bytes
    // or too many.
    const struct
    {
        DataType type;
        quint32 length;
        const char *text;
        const char *message;
    } cases[] = {
        {DataType::Int, 1, "256", "256 does not fit into 1 byte"},
        {DataType::Int, 2, "0x10000", "0x10000 does not fit into 2 bytes"},
        {DataType::SInt, 1, "-129", "-129 does not fit into 1 signed byte"},
        {DataType::SInt, 2, "40000", "40000 does not fit into 2 signed bytes"},
        {DataType::Base64, 2, "/w==", "the Base64 text gives 1 byte; the row takes 2"},
        {DataType::Base64, 1, "AAEC", "the Base64 text gives 3 bytes; the row takes 1"},
    };
    // ASSERT rather than EXPECT ends the test before error() is read from an accepted result;
    // c.text names the offending case.
    for (const auto &c : cases) {
        const Result<QByteArray> parsed = payload::parseValue(c.type, c.length, c.text);

        ASSERT_FALSE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.error().message.toStdString(), c.message);
    }
}

struct ParseCase
{
    DataType type;
    quint32 length;
    const char *text;
    const char *bytes; // expected, or null when refused
};

class PayloadParse : public ::testing::TestWithParam<ParseCase>
{
};

// Besides out-of-range and malformed text, Float must round straight from the decimal text to the
// row's width, and String is padded with zero bytes or cut to the row length.
TEST_P(PayloadParse, TextGivesBytesOrIsRefused)
{
    const ParseCase &c = GetParam();
    const Result<QByteArray> parsed = payload::parseValue(c.type, c.length, c.text);
    if (!c.bytes) {
        EXPECT_FALSE(parsed.ok()) << parsed->toHex().toStdString();
        return;
    }
    // ASSERT keeps the next line from dereferencing a refused result and prints the refusal
    // message instead.
    ASSERT_TRUE(parsed.ok()) << parsed.error().message.toStdString();
    EXPECT_EQ(parsed->toHex().toStdString(), c.bytes);
}

// Int takes decimal or 0x hex with surrounding spaces trimmed, and refuses a sign, trailing
// characters, empty text and values beyond the row or 64 bits. SInt reads hex as a raw bit
// pattern, so "0xff" fits a signed byte while "128" does not. Float underflow gives zero; overflow
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Types, PayloadParse,
    ::testing::Values(
        ParseCase{DataType::Int, 2, "4660", "3412"},
        ParseCase{DataType::Int, 2, " 0x1234 ", "3412"}, ParseCase{DataType::Int, 1, "255", "ff"},
        ParseCase{DataType::Int, 1, "256", nullptr}, ParseCase{DataType::Int, 1, "0x100", nullptr},
        ParseCase{DataType::Int, 2, "-1", nullptr}, ParseCase{DataType::Int, 2, "12a", nullptr},
        ParseCase{DataType::Int, 2, "", nullptr},
        ParseCase{DataType::Int, 8, "18446744073709551615", "ffffffffffffffff"},
        ParseCase{DataType::Int, 8, "18446744073709551616", nullptr},
        ParseCase{DataType::SInt, 2, "-2", "feff"}, ParseCase{DataType::SInt, 1, "-128", "80"},
        ParseCase{DataType::SInt, 1, "-129", nullptr}, ParseCase{DataType::SInt, 1, "128", nullptr},
        ParseCase{DataType::SInt, 1, "0xff", "ff"}, ParseCase{DataType::SInt, 2, "+7", "0700"},
        ParseCase{DataType::SInt, 2, "--7", nullptr},
        ParseCase{DataType::Float, 4, "21.5", "0000ac41"},
        ParseCase{DataType::Float, 8, "0.1", "9a9999999999b93f"},
        ParseCase{DataType::Float, 4, "1e3", "00007a44"},
        ParseCase{DataType::Float, 4, "1e39", nullptr},
        // the largest float's shortest text is above it as a double, yet is that float
        ParseCase{DataType::Float, 4, "3.4028235e+38", "ffff7f7f"},
        ParseCase{DataType::Float, 4, "-3.4028235e+38", "ffff7fff"},
        ParseCase{DataType::Float, 4, "3.4028236e+38", nullptr},
        // just below halfway between 1+2^-23 and 1+2^-22: read through a double, it becomes the
        // halfway value and rounds up to the even one
        ParseCase{DataType::Float, 4, "1.00000017881393432617187499", "0100803f"},
        ParseCase{DataType::Float, 4, "1e-50", "00000000"},
        ParseCase{DataType::Float, 4, "abc", nullptr},
        ParseCase{DataType::Float, 4, "1.5x", nullptr},
        ParseCase{DataType::String, 4, "OK", "4f4b0000"},
        ParseCase{DataType::String, 2, "LONG", "4c4f"},
        ParseCase{DataType::Base64, 3, "AAEC", "000102"},
        ParseCase{DataType::Base64, 2, "AAEC", nullptr}, // three bytes for a row of two
        ParseCase{DataType::Base64, 3, "AA*C", nullptr}));

// An empty sizeProblem text means the size is accepted: Int at 8 but not 3, SInt at 3 but not 9,
// Float not at 2, and neither String nor Base64 at zero.
TEST(PayloadSizes, EachTypeTakesItsSizes)
{
    EXPECT_TRUE(payload::sizeProblem(DataType::Int, 8).isEmpty());
    EXPECT_EQ(payload::sizeProblem(DataType::Int, 3),
              QStringLiteral("Int takes 1, 2, 4 or 8 bytes, not 3"));
    EXPECT_TRUE(payload::sizeProblem(DataType::SInt, 3).isEmpty());
    EXPECT_FALSE(payload::sizeProblem(DataType::SInt, 9).isEmpty());
    EXPECT_EQ(payload::sizeProblem(DataType::Float, 2),
              QStringLiteral("Float takes 4 or 8 bytes, not 2"));
    EXPECT_FALSE(payload::sizeProblem(DataType::String, 0).isEmpty());
    EXPECT_FALSE(payload::sizeProblem(DataType::Base64, 0).isEmpty());
    EXPECT_FALSE(payload::dataTypeOf(5).has_value());
}

TEST(PayloadTemplates, FillSplitAndMatch)
{
    // Every $VALUE$ is replaced; text without the whole keyword, even one lacking its closing
    // dollar sign, is left as it is.
    EXPECT_EQ(payload::fillTemplate("{\"t\":$VALUE$,\"u\":$VALUE$}", "7"), "{\"t\":7,\"u\":7}");
    EXPECT_EQ(payload::fillTemplate("no keyword", "7"), "no keyword");
    EXPECT_EQ(payload::fillTemplate("$VALUE", "7"), "$VALUE");

    // The template splits into the literal before the keyword and the one after; matching demands
    // both and gives what lies between, which may be empty.
    const Result<payload::InputTemplate> t = payload::splitInputTemplate("set=$VALUE$;");
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(*payload::matchTemplate(*t, "set=12;"), "12");
    EXPECT_EQ(*payload::matchTemplate(*t, "set=;"), "");
    EXPECT_EQ(payload::matchTemplate(*t, "put=12;").error().message,
              QStringLiteral("the payload does not begin with \"set=\""));
    EXPECT_EQ(payload::matchTemplate(*t, "set=12").error().message,
              QStringLiteral("the payload does not end with \";\""));
    // the two literals must not overlap: "ab" is no match of "ab$VALUE$b"
    const Result<payload::InputTemplate> overlap = payload::splitInputTemplate("ab$VALUE$b");
    // "ab" begins with "ab" and ends with "b", yet both literals together need three bytes, so the
    // match is refused.
    EXPECT_FALSE(payload::matchTemplate(*overlap, "ab").ok());

    const Result<payload::InputTemplate> empty = payload::splitInputTemplate("");
    ASSERT_TRUE(empty.ok());
    // An empty template has two empty literals and so takes the whole payload as the value.
    EXPECT_EQ(*payload::matchTemplate(*empty, "anything"), "anything");

    // A template needs exactly one $VALUE$: none or two are refused.
    EXPECT_FALSE(payload::splitInputTemplate("fixed").ok());
    EXPECT_FALSE(payload::splitInputTemplate("$VALUE$/$VALUE$").ok());
    // Text between a pair of @ signs counts as bit fields, while a lone @ does not;
    // splitInputTemplate refuses a template with bit fields.
    EXPECT_TRUE(payload::hasBitFields("@a16.8@@b24.8@"));
    EXPECT_FALSE(payload::hasBitFields("mail@example"));
    EXPECT_FALSE(payload::splitInputTemplate("x=@a0.8@").ok());
}

TEST(PayloadTemplates, ReceivedValueTakesTheRowsBytesOrNone)
{
    const Result<payload::InputTemplate> t = payload::splitInputTemplate("v=$VALUE$");
    ASSERT_TRUE(t.ok());
    // Received text is parsed to the row's size: -2 in three signed bytes is feffff, and "ab" in
    // three String bytes gets one zero byte of padding.
    EXPECT_EQ(payload::receivedValue(*t, DataType::SInt, 3, "v=-2")->toHex(), "feffff");
    EXPECT_EQ(payload::receivedValue(*t, DataType::String, 3, "v=ab")->toHex(), "616200");
    EXPECT_EQ(payload::receivedValue(*t, DataType::Int, 2, "x=1").error().message,
              QStringLiteral("the payload does not begin with \"v=\""));
    // a size the type cannot have is refused, however well the value reads: a Float of 3
    // bytes would otherwise write 4
    EXPECT_EQ(payload::receivedValue(*t, DataType::Float, 3, "v=1.5").error().message,
              QStringLiteral("Float takes 4 or 8 bytes, not 3"));
    // A row of zero bytes is refused for SInt as for String and Base64.
    EXPECT_FALSE(payload::receivedValue(*t, DataType::SInt, 0, "v=0").ok());
}

struct TopicCase
{
    const char *filter;
    const char *topic;
    bool matches;
};

class PayloadTopics : public ::testing::TestWithParam<TopicCase>
{
};

TEST_P(PayloadTopics, Mqtt311Matching)
{
    const TopicCase &c = GetParam();
    EXPECT_EQ(payload::topicMatches(c.filter, c.topic), c.matches);
}

// Levels split at each slash, so "a/" has an empty second level that + matches, and "/" has two
// empty levels, matched by "+/+" but not by "+". "#" matches its parent level and any depth below,
// but "a/#" does not match "ab". A first-level wildcard does not match a topic beginning with $,
// while "$SYS/#" does.
INSTANTIATE_TEST_SUITE_P(
    Filters, PayloadTopics,
    ::testing::Values(TopicCase{"a/b", "a/b", true}, TopicCase{"a/b", "a/c", false},
                      TopicCase{"a/b", "a/b/c", false}, TopicCase{"a/+", "a/b", true},
                      TopicCase{"a/+", "a", false}, TopicCase{"a/+", "a/", true},
                      TopicCase{"a/+/c", "a/x/c", true}, TopicCase{"a/+/c", "a/x/y/c", false},
                      TopicCase{"a/#", "a", true}, TopicCase{"a/#", "a/b/c", true},
                      TopicCase{"a/#", "ab", false}, TopicCase{"#", "x/y", true},
                      TopicCase{"#", "$SYS/x", false}, TopicCase{"+/x", "$SYS/x", false},
                      TopicCase{"$SYS/#", "$SYS/x", true}, TopicCase{"+", "/", false},
                      TopicCase{"+/+", "/", true}, TopicCase{"/a", "/a", true}));

} // namespace
