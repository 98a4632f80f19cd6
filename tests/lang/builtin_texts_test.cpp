#include "lang/string_table.h"

// standard
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct BuiltInCase
{
    const char *name;
    int index;
    const char16_t *text;
};

// Test names and failure messages show the case by its name.
void PrintTo(const BuiltInCase &c, std::ostream *os)
{
    *os << c.name;
}

// Texts the dialogs show or join with others, from every part of the program; blanks at either
// end belong to the text. Some come from a run of indices ("Add B1" ... "Add B8").
constexpr BuiltInCase kBuiltInCases[] = {
    {"MainWindowBegin", 0, u"Begin"},
    {"MainWindowStepLabel", 8, u"Step 8"},
    {"NoConfigurationTrailingBlank", 9, u"None Configuration Opened "},
    {"OpenedConfigurationTrailingBlank", 11, u"Opened Configuration of the Converter : "},
    {"ProjectNotValid", 18, u"Error! Project not Valid"},
    {"NewProjectDirectoryExists", 106,
     u"Error! Name project is not valid because directory already exists"},
    {"OptionsPageSeparatorBothBlanks", 306, u" / "},
    {"OptionsJoinBothBlanks", 317, u" to "},
    {"OptionsQuestionMark", 318, u"?"},
    {"MqttServerHint", 430, u"Insert the URL or IP Address of MQTT server"},
    {"NtpCheck", 618, u"Error NTP!! Poll Time must be between 0 and 10000000 seconds"},
    {"MqttDeleteQuestion", 723, u"Are you sure to delete the Row number "},
    {"MqttPositionTrailingBlank", 756, u"!! [MQTT Publish] Position must be beetween 0 and "},
    {"UpdateDeviceNotFound", 1036, u"Device Not Found!"},
    {"RowAlreadyUsed", 1100, u"Row Already used. Do you want to overwrite the values?"},
    {"TemplateCaption", 1701, u"Set Template"},
    {"CanopenLongHint", 1836,
     u"Insert the Time from Start of Device Before to send the Broadcast Start Remote Node "
     u"Command, Expressed in Seconds"},
    {"PdoLastOfRunHeader", 2326, u"Add B8"},
    {"PdoLastOfRunCheck", 2389, u"!! [Transmit PDO] Address Byte8 must be between 0 and "},
    {"SdoClientErrorRow", 2460, u"Error row "},
    {"SdoServerWriteHeader", 2525, u"N"},
    {"SdoServerDeleteQuestion", 2565, u"Are you sure to delete the Row number "},
    {"DaliTopic", 4234, u"Topic for DALI Answer"},
    {"MqttTopicHex", 5002, u"Enable/Disable Hex format for Input Template"},
    {"WifiTypeHintSingleBlank", 5102, u" "},
    {"WifiChannelLast", 5178, u"11"},
    {"WifiLeaseCheck", 5207, u"Error WiFi!! Lease Time must be between 1 and 99999999 seconds"},
    {"LastQuoted", 5247, u"Insert the CA Certificate for the Client"},
};

class BuiltInTexts : public ::testing::TestWithParam<BuiltInCase>
{
};

TEST_P(BuiltInTexts, HoldTheEnglishTextExactly)
{
    const QString expected = QString::fromUtf16(GetParam().text);

    EXPECT_EQ(builtInText(GetParam().index), expected);
    EXPECT_EQ(StringTable().text(GetParam().index), expected);
}

INSTANTIATE_TEST_SUITE_P(Quoted, BuiltInTexts, ::testing::ValuesIn(kBuiltInCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Indices that carry no text hold a single blank, at the start, in the gaps between blocks
// and at the end of the table.
TEST(BuiltInTable, IndicesWithoutTextHoldOneBlank)
{
    const StringTable table;

    for (int index : {27, 43, 99, 111, 322, 999, 2392, 4999, 5099, 5100, 5248, 5299})
        EXPECT_EQ(table.text(index), QStringLiteral(" ")) << "index " << index;
}

// The table holds exactly 5300 entries: the last index answers, the next one is outside.
TEST(BuiltInTable, TableHas5300Entries)
{
    const StringTable table;

    EXPECT_EQ(StringTable::kSize, 5300);
    EXPECT_EQ(table.text(5299), QStringLiteral(" "));
    EXPECT_TRUE(table.text(5300).isNull());
    EXPECT_TRUE(table.text(-1).isNull());
}

} // namespace
