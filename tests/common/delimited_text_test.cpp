#include "common/delimited_text.h"

// standard
#include <gtest/gtest.h>
#include <string>

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Expected records written as one string: records split at '|', fields at '^'.
QList<QStringList> records(const char *shape)
{
    QList<QStringList> out;
    if (*shape == 0)
        return out;
    for (const QString &record : utf8(shape).split(QLatin1Char('|')))
        out.append(record.split(QLatin1Char('^')));
    return out;
}

struct ParseCase
{
    const char *name;
    const char *text;
    char separator;
    QuoteRule rule;
    const char *records; // '|' between records, '^' between fields
    QList<int> lines;    // where each record starts
};

const ParseCase kParseCases[] = {
    {"Empty", "", ',', QuoteRule::Strict, "", {}},
    {"CrLfEndsRecords", "a,b\r\nc,d\r\n", ',', QuoteRule::Strict, "a^b|c^d", {1, 2}},
    {"NoBreakAfterLast", "a,b\r\nc,d", ',', QuoteRule::Strict, "a^b|c^d", {1, 2}},
    {"LfAndCrAlone", "a\nb\rc", ',', QuoteRule::Strict, "a|b|c", {1, 2, 3}},
    {"EmptyFields", ",,\r\n", ',', QuoteRule::Strict, "^^", {1}},
    {"BlankLineIsOneEmptyField", "a\r\n\r\nb", ',', QuoteRule::Strict, "a||b", {1, 2, 3}},
    {"QuotedSeparatorAndQuote",
     "\"a,b\",\"say \"\"hi\"\"\"",
     ',',
     QuoteRule::Strict,
     "a,b^say \"hi\"",
     {1}},
    // A line break inside quotes stays as written, and the next record's line counts it.
    {"QuotedLineBreaks",
     "\"x\r\ny\",\"p\nq\"\r\nz",
     ',',
     QuoteRule::Strict,
     "x\r\ny^p\nq|z",
     {1, 4}},
    {"EmptyQuoted", "\"\",a", ',', QuoteRule::Strict, "^a", {1}},
    {"Semicolons", "a;\"b;c\";d,e", ';', QuoteRule::Strict, "a^b;c^d,e", {1}},
    {"BlanksKept", " a , b ", ',', QuoteRule::Strict, " a ^ b ", {1}},
    {"Tabs", "a\tb\r\n\"c\td\"\te", '\t', QuoteRule::Strict, "a^b|c\td^e", {1, 2}},
    // Clipboard text: broken quoting is text, quotes and all.
    {"LenientQuoteInside", "12\" pipe\tx", '\t', QuoteRule::Lenient, "12\" pipe^x", {1}},
    {"LenientTextAfterQuote", "\"a\"b\tc", '\t', QuoteRule::Lenient, "\"a\"b^c", {1}},
    {"LenientNeverClosed", "\"abc\td", '\t', QuoteRule::Lenient, "\"abc^d", {1}},
};

class DelimitedParse : public ::testing::TestWithParam<ParseCase>
{
};

// Records and their first lines as a spreadsheet program means them.
TEST_P(DelimitedParse, SplitsRecordsAndFields)
{
    const ParseCase &c = GetParam();
    const Result<DelimitedRecords> parsed =
        parseDelimited(utf8(c.text), QChar::fromLatin1(c.separator), c.rule);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message.toStdString();
    EXPECT_EQ(parsed->records, records(c.records));
    EXPECT_EQ(parsed->lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Texts, DelimitedParse, ::testing::ValuesIn(kParseCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct BrokenCase
{
    const char *name;
    const char *text;
    const char *message;
};

const BrokenCase kBrokenCases[] = {
    {"QuoteInsideField", "a,b\r\nc,d\"e\r\n", "line 2: a quote inside a field"},
    {"TextAfterClosingQuote", "a\r\n\"b\"c,d", "line 2: text after the closing quote"},
    // The line named is where the quote was opened, not where the text ends.
    {"NeverClosed", "a\r\n\"b\r\nc\r\nd", "line 2: a quoted field is never closed"},
    {"TextAfterQuoteOnLaterLine", "\"a\r\nb\"x", "line 2: text after the closing quote"},
};

class DelimitedBroken : public ::testing::TestWithParam<BrokenCase>
{
};

// A file with broken quoting is refused with the line to look at, never read half-way.
TEST_P(DelimitedBroken, StrictReadingNamesTheLine)
{
    const Result<DelimitedRecords> parsed =
        parseDelimited(utf8(GetParam().text), u',', QuoteRule::Strict);
    ASSERT_FALSE(parsed.ok());
    EXPECT_TRUE(parsed.error().message.startsWith(utf8(GetParam().message)))
        << parsed.error().message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Texts, DelimitedBroken, ::testing::ValuesIn(kBrokenCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A reader keeps only the fields asked for and counts the others, so a record of a million
// fields costs no more than the few a caller can use; after broken quoting it reads no more.
TEST(DelimitedReader, KeepsTheFieldsAskedForAndCountsTheRest)
{
    DelimitedReader reader(u"a,\"b,\"\"\",c,d\re\r\n\"f\"g\rh", u',', QuoteRule::Strict);
    DelimitedRecord record;

    ASSERT_TRUE(reader.next(record, 2));
    EXPECT_EQ(record.fields, QStringList({utf8("a"), utf8("b,\"")}));
    EXPECT_EQ(record.fieldCount, 4);
    EXPECT_EQ(record.line, 1);
    ASSERT_TRUE(reader.next(record, 2));
    EXPECT_EQ(record.fields, QStringList{utf8("e")});
    EXPECT_EQ(record.fieldCount, 1);
    EXPECT_EQ(record.line, 2);
    EXPECT_FALSE(reader.next(record));
    EXPECT_TRUE(reader.error().startsWith(utf8("line 3: text after the closing quote")))
        << reader.error().toStdString();
    EXPECT_FALSE(reader.next(record));
}

// Quotes go exactly where a field needs them, and the text reads back as the same records.
TEST(DelimitedFormat, QuotesOnlyWhatNeedsItAndReadsBack)
{
    const QList<QStringList> written{
        {utf8("plain"), utf8("a,b"), utf8("a;b"), utf8("say \"hi\""), utf8("x\r\ny"), QString()},
        {utf8("\xc3\xa4"), utf8(" lead"), utf8("tab\there")}};

    const QString text = formatDelimited(written, u',', u"\r\n", true, u",;");

    EXPECT_EQ(text, utf8("plain,\"a,b\",\"a;b\",\"say \"\"hi\"\"\",\"x\r\ny\",\r\n"
                         "\xc3\xa4, lead,tab\there\r\n"));
    const Result<DelimitedRecords> back = parseDelimited(text, u',', QuoteRule::Strict);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->records, written);
}

// The separator of a spreadsheet file comes from its header row; quoted text does not count.
TEST(DelimitedFormat, GuessesTheSeparatorFromTheFirstLine)
{
    EXPECT_EQ(guessCsvSeparator(u"Topic;QoS\r\na,b;c"), u';');
    EXPECT_EQ(guessCsvSeparator(u"Topic,QoS;x"), u',');
    EXPECT_EQ(guessCsvSeparator(u"\"a;b\",c"), u',');
    EXPECT_EQ(guessCsvSeparator(u"Topic\r\na;b"), u',');
}

} // namespace
