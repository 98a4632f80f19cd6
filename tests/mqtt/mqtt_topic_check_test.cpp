// The check of the topic tables: each rule with its boundary values, the order of the rules
// and of the tables, and the text the error box shows.

#include "lang/string_table.h"
#include "mqtt/mqtt_topic_check.h"

// standard
#include <gtest/gtest.h>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using Cells = std::vector<std::pair<int, const char *>>;

// A publish row that passes every rule; cases change some of its cells.
void setValidPublishRow(GridTable &table, int row)
{
    using namespace MqttPublishColumn;
    table.setCell(row, Topic, QStringLiteral("plant/value"));
    table.setCell(row, DataType, QStringLiteral("Int"));
    table.setCell(row, Dimension, QStringLiteral("2"));
    table.setCell(row, Position, QStringLiteral("0"));
    table.setCell(row, Template, QStringLiteral("$VALUE$"));
    table.setCell(row, OnTimer, QStringLiteral("N"));
}

void setValidSubscribeRow(GridTable &table, int row)
{
    using namespace MqttSubscribeColumn;
    table.setCell(row, Topic, QStringLiteral("plant/set"));
    table.setCell(row, DataType, QStringLiteral("Int"));
    table.setCell(row, Dimension, QStringLiteral("2"));
    table.setCell(row, Position, QStringLiteral("0"));
    table.setCell(row, Template, QStringLiteral("$VALUE$"));
}

void setCells(GridTable &table, int row, const Cells &cells)
{
    for (const auto &[column, text] : cells)
        table.setCell(row, column, QString::fromUtf8(text));
}

struct RuleCase
{
    const char *name;
    bool publish;
    Cells cells;
    int message; // 0: the row passes
    const char *suffix = "";
    bool blankNote = false; // the failure says a blank inside the number is why
};

// Test names and failures show the case's name, not its bytes.
void PrintTo(const RuleCase &c, std::ostream *out)
{
    *out << c.name;
}

namespace P = MqttPublishColumn;
namespace S = MqttSubscribeColumn;

const RuleCase kRuleCases[] = {
    {"ValidPublishRow", true, {}, 0},
    // a blank is the space alone: a topic of control characters is a topic, which no broker takes
    {"TopicOfAControlCharacter", true, {{P::Topic, "\x16"}}, 790},
    {"TopicWithATab", true, {{P::Topic, "plant\tvalue"}}, 790},
    {"TopicWithADelete", true, {{P::Topic, "plant/\x7f"}}, 790},
    {"TopicWithAC1Control", true, {{P::Topic, "plant/\xc2\x85"}}, 790},
    {"TopicWithBlanksAndNonAscii",
     true,
     {{P::Topic, " Halle 3/\xc3\x96"
                 "fen "}},
     0},
    {"TopicBeforeDataType", true, {{P::Topic, "\x1b"}, {P::DataType, ""}}, 790},
    {"DataTypeOfAControlCharacterIsSelected",
     true,
     {{P::DataType, "\x16"}, {P::Dimension, "1"}},
     0},
    {"IntWithTabIsNoInt", true, {{P::DataType, "\tInt"}, {P::Dimension, "3"}}, 0},
    {"PublishDataTypeEmpty", true, {{P::DataType, ""}}, 752},
    {"PublishDataTypeBlanks", true, {{P::DataType, "  "}}, 752},
    {"IntDimension8", true, {{P::Dimension, "8"}}, 0},
    {"IntLowerCaseDimension4", true, {{P::DataType, " int "}, {P::Dimension, "4"}}, 0},
    {"IntDimension3", true, {{P::Dimension, "3"}}, 753},
    {"IntDimensionEmpty", true, {{P::Dimension, ""}}, 753},
    {"IntDimension16", true, {{P::Dimension, "16"}}, 753},
    {"FloatDimension2", true, {{P::DataType, "Float"}, {P::Dimension, "2"}}, 754},
    {"FloatDimension8", true, {{P::DataType, "Float"}, {P::Dimension, "8"}}, 0},
    {"FloatDimension1", true, {{P::DataType, "Float"}, {P::Dimension, "1"}}, 754},
    {"SIntDimension3", true, {{P::DataType, "SInt"}, {P::Dimension, "3"}}, 0},
    {"SIntDimension0", true, {{P::DataType, "SInt"}, {P::Dimension, "0"}}, 755},
    {"StringDimension1", true, {{P::DataType, "String"}, {P::Dimension, "1"}}, 0},
    {"Base64DimensionText", true, {{P::DataType, "Base64"}, {P::Dimension, "ten"}}, 755},
    {"UnknownTypeDimension1", true, {{P::DataType, "Word"}, {P::Dimension, "1"}}, 0},
    {"Position1439", true, {{P::Position, "1439"}}, 0},
    {"PositionHex1439", true, {{P::Position, "$59F"}}, 0},
    {"Position1440", true, {{P::Position, "1440"}}, 756, "1439"},
    {"PositionHex1440", true, {{P::Position, "0x5A0"}}, 756, "1439"},
    {"PositionNegative", true, {{P::Position, "-1"}}, 756, "1439"},
    {"PositionEmpty", true, {{P::Position, ""}}, 756, "1439"},
    {"PositionWithBlanksBefore", true, {{P::Position, "  12"}}, 0},
    // blanks around a number are not part of it, as the compile reads it; inside it they are
    {"PositionWithBlanksAfter", true, {{P::Position, "12  "}}, 0},
    {"PositionHexWithBlanksAround", true, {{P::Position, " $59F "}}, 0},
    {"PositionWithBlankInside", true, {{P::Position, "14 39"}}, 756, "1439", true},
    {"PositionWithTabAfter", true, {{P::Position, "12\t"}}, 756, "1439"},
    {"DimensionWithBlankAfterSign", true, {{P::Dimension, "+ 4"}}, 753, "", true},
    {"DimensionOfWordsAndBlanks", true, {{P::Dimension, "two bytes"}}, 753},
    {"StringRunningPastTheEnd",
     true,
     {{P::DataType, "String"}, {P::Dimension, "100"}, {P::Position, "1439"}},
     0},
    {"TemplateSingleDollar", true, {{P::Template, "{\"v\":$VALUE}"}}, 778},
    {"TemplateTwoKeywords", true, {{P::Template, "$A$ and $B$\r\n"}}, 0},
    {"TemplateEmpty", true, {{P::Template, ""}}, 0},
    {"TimerOffTimeEmpty", true, {{P::OnTimer, "N"}, {P::Time, ""}}, 0},
    {"TimerOnTime0", true, {{P::OnTimer, "Y"}, {P::Time, "0"}}, 789},
    {"TimerOnTime1", true, {{P::OnTimer, "Y"}, {P::Time, "1"}}, 0},
    {"TimerOnTime1000000000", true, {{P::OnTimer, "Y"}, {P::Time, "1000000000"}}, 0},
    {"TimerOnTime1000000001", true, {{P::OnTimer, "Y"}, {P::Time, "1000000001"}}, 789},
    {"TimerLowerCase", true, {{P::OnTimer, "y"}, {P::Time, ""}}, 789},
    {"TimerTimeWithBlanksAround", true, {{P::OnTimer, "Y"}, {P::Time, " 500 "}}, 0},
    {"TimerTimeWithBlankInside", true, {{P::OnTimer, "Y"}, {P::Time, "1 000"}}, 789, "", true},
    // The compile sets the timer for "Y" or "y" alone; a box it reads as unchecked leaves the
    // time unchecked too.
    {"TimerWithBlanksIsOffAsTheCompileReadsIt", true, {{P::OnTimer, " Y "}, {P::Time, ""}}, 0},
    {"TimerYesIsOff", true, {{P::OnTimer, "Yes"}, {P::Time, ""}}, 0},
    {"DataTypeBeforeTemplate", true, {{P::DataType, ""}, {P::Template, "$"}}, 752},
    {"PositionBeforeTimer",
     true,
     {{P::Position, "1440"}, {P::OnTimer, "Y"}, {P::Time, "0"}},
     756,
     "1439"},
    {"ValidSubscribeRow", false, {}, 0},
    {"SubscribeTopicOfControlCharacters", false, {{S::Topic, "\r\n"}}, 791},
    {"SubscribeDataTypeEmpty", false, {{S::DataType, ""}}, 757},
    {"SubscribeIntDimension3", false, {{S::Dimension, "3"}}, 758},
    {"SubscribeFloatDimension2", false, {{S::DataType, "FLOAT"}, {S::Dimension, "2"}}, 759},
    {"SubscribeSIntDimension0", false, {{S::DataType, "SInt"}, {S::Dimension, "0"}}, 760},
    {"SubscribePosition1440", false, {{S::Position, "1440"}}, 761, "1439"},
    {"SubscribeTemplateSingleDollar", false, {{S::Template, "$"}}, 780},
    {"SubscribeString10At1430",
     false,
     {{S::DataType, "String"}, {S::Dimension, "10"}, {S::Position, "1430"}},
     0},
};

class MqttTopicRule : public ::testing::TestWithParam<RuleCase>
{
};

// The case's cells go into row 2 of an otherwise valid table of three rows.
TEST_P(MqttTopicRule, ReportsTheFirstFailingRule)
{
    const RuleCase &c = GetParam();
    MqttTopicDocument document;
    GridTable &table = c.publish ? document.publish : document.subscribe;
    for (int row = 1; row <= 3; ++row)
        c.publish ? setValidPublishRow(table, row) : setValidSubscribeRow(table, row);
    setCells(table, 2, c.cells);

    const std::optional<TableCheckFailure> failure = Controllo_dati(document);

    if (c.message == 0) {
        EXPECT_FALSE(failure.has_value()) << "message " << failure->messageText;
        return;
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure,
              (TableCheckFailure{
                  c.publish ? 0 : 1, 2, 751, c.message, QString::fromLatin1(c.suffix),
                  c.blankNote ? QStringLiteral(
                                    " (a number may have blanks before and after it, not inside)")
                              : QString()}));
}

INSTANTIATE_TEST_SUITE_P(Rules, MqttTopicRule, ::testing::ValuesIn(kRuleCases),
                         [](const auto &info) { return std::string(info.param.name); });

// An error in publish row 7 comes before an error in subscribe row 1; the listing gives both,
// and nothing after the first blank topic.
TEST(MqttTopicCheck, PublishFirstThenSubscribeAndOnlyUsedRows)
{
    MqttTopicDocument document;
    for (int row = 1; row <= 7; ++row)
        setValidPublishRow(document.publish, row);
    document.publish.setCell(7, MqttPublishColumn::Dimension, QStringLiteral("3"));
    // After the blank topic of row 8: not checked.
    document.publish.setCell(9, MqttPublishColumn::Topic, QStringLiteral("late"));
    setValidSubscribeRow(document.subscribe, 1);
    document.subscribe.setCell(1, MqttSubscribeColumn::Position, QStringLiteral("x"));
    document.subscribe.setCell(2, MqttSubscribeColumn::Topic, QStringLiteral("late"));
    document.subscribe.setCell(1, MqttSubscribeColumn::Topic, QStringLiteral(" "));

    EXPECT_EQ(Controllo_dati(document), (TableCheckFailure{0, 7, 751, 753, {}}));
    EXPECT_EQ(listFailures(document),
              QList<TableCheckFailure>{(TableCheckFailure{0, 7, 751, 753, {}})});

    document.subscribe.setCell(1, MqttSubscribeColumn::Topic, QStringLiteral("back"));
    EXPECT_EQ(listFailures(document),
              (QList<TableCheckFailure>{{0, 7, 751, 753, {}},
                                        {1, 1, 751, 761, QStringLiteral("1439")},
                                        {1, 2, 751, 757, {}}}));
}

// Empty tables pass.
TEST(MqttTopicCheck, EmptyTablesPass)
{
    EXPECT_FALSE(Controllo_dati(MqttTopicDocument()).has_value());
    EXPECT_TRUE(listFailures(MqttTopicDocument()).isEmpty());
}

// The error box reads "Error row " + row + message + largest position, without separators.
TEST(MqttTopicCheck, MessageAsTheErrorBoxShowsIt)
{
    StringTable strings;
    strings.setText(751, QStringLiteral("Error row "));
    strings.setText(756, QStringLiteral("!! [MQTT Publish] Position must be beetween 0 and "));
    MqttTopicDocument document;
    setValidPublishRow(document.publish, 1);
    document.publish.setCell(1, MqttPublishColumn::Position, QStringLiteral("1440"));

    const std::optional<TableCheckFailure> failure = Controllo_dati(document);

    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message(strings),
              QStringLiteral("Error row 1!! [MQTT Publish] Position must be beetween 0 and 1439"));

    // A blank inside the number is named after the rule's text, which does not show the cell.
    document.publish.setCell(1, MqttPublishColumn::Position, QStringLiteral("1 4"));
    EXPECT_EQ(Controllo_dati(document)->message(strings),
              QStringLiteral("Error row 1!! [MQTT Publish] Position must be beetween 0 and 1439 "
                             "(a number may have blanks before and after it, not inside)"));
}

struct TemplateCase
{
    const char *text;
    bool error;
};

// An odd number of "$" leaves a keyword open.
TEST(MqttTopicCheck, ErrorInTopicTemplateCountsDollars)
{
    constexpr TemplateCase kCases[] = {{"", false},      {"$", true},     {"$VALUE$", false},
                                       {"a$b$c$", true}, {"$$$$", false}, {"no keyword", false}};
    for (const TemplateCase &c : kCases)
        EXPECT_EQ(Error_In_Topic_Template(QString::fromLatin1(c.text)), c.error) << c.text;
}

} // namespace
