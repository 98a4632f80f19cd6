#include "common/value_helpers.h"

// standard
#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    const char *name;
    const char *text;
    bool valid;
    std::array<const char *, 4> parts;
};

class SplitIPv4Test : public ::testing::TestWithParam<SplitCase>
{
};

// The remembered gateway address fills four octet fields only when it is a full dotted
// address of numbers 0 to 255; blanks around the text and around each part are dropped.
TEST_P(SplitIPv4Test, SplitsIntoFourOctets)
{
    const SplitCase &param = GetParam();

    const SplitIPv4 result = Split_IPv4(QString::fromLatin1(param.text));

    EXPECT_EQ(result.valid, param.valid);
    if (param.valid) {
        for (size_t index = 0; index < 4; ++index)
            EXPECT_EQ(result.parts[index], QString::fromLatin1(param.parts[index]));
    }
}

const SplitCase kSplitCases[] = {
    {"Plain", "192.168.2.205", true, {"192", "168", "2", "205"}},
    {"BlanksAround", "  192.168.2.205 ", true, {"192", "168", "2", "205"}},
    {"BlanksAroundParts", "192 . 168 .2. 205", true, {"192", "168", "2", "205"}},
    {"ZeroAndMax", "0.0.0.255", true, {"0", "0", "0", "255"}},
    {"LeadingZerosKept", "010.1.1.1", true, {"010", "1", "1", "1"}},
    {"TwoDots", "192.168.2", false, {}},
    {"OctetTooLarge", "192.168.2.256", false, {}},
    {"FourDots", "192.168.2.205.1", false, {}},
    {"EmptyPart", "192..2.205", false, {}},
    {"Letter", "192.168.2.2a", false, {}},
    {"MinusSign", "192.168.-2.205", false, {}},
    {"Empty", "", false, {}},
};
INSTANTIATE_TEST_SUITE_P(ValueHelpers, SplitIPv4Test, ::testing::ValuesIn(kSplitCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct AuthCase
{
    const char *name;
    const char *text;
    const char *code;
};

class PPPAuthCode : public ::testing::TestWithParam<AuthCase>
{
};

// The list entry of the authentication type maps to the device's code, in any letter case,
// but without trimming.
TEST_P(PPPAuthCode, MapsNameToCode)
{
    EXPECT_EQ(PPP_Auth_Code(QString::fromLatin1(GetParam().text)),
              QString::fromLatin1(GetParam().code));
}

const AuthCase kAuthCases[] = {
    {"None", "None", "0"},
    {"Pap", "PAP", "1"},
    {"Chap", "CHAP", "2"},
    {"PapOrChap", "PAP or CHAP", "3"},
    {"LowerCase", "pap or chap", "3"},
    {"LeadingBlank", " PAP", "0"},
    {"Unknown", "MSCHAP", "0"},
    {"Empty", "", "0"},
};
INSTANTIATE_TEST_SUITE_P(ValueHelpers, PPPAuthCode, ::testing::ValuesIn(kAuthCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ProtocolKindTest, IsMqttOnly)
{
    EXPECT_EQ(Protocol_Kind(), (ProtocolKind{1, QStringLiteral("MQTT"), QString()}));
}

} // namespace
