#include "fake_icmp_echo.h"
#include "support/fake_wait_clock.h"
#include "update/address_check.h"

// standard
#include <gtest/gtest.h>

namespace {

constexpr quint32 kGateway = (192u << 24) | (168u << 16) | (0u << 8) | 10u;
constexpr qint64 kNever = 1'000'000;

// Decimal fields as the updater reads them; anything else is not an address of this kind.
struct DecimalAddressCase
{
    const char *name;
    const char *text;
    std::optional<quint32> expected;
};

const DecimalAddressCase kDecimalAddressCases[] = {
    {"Plain", "192.168.0.10", kGateway},
    {"LeadingZerosAreDecimal", "192.168.000.010", kGateway},
    {"ManyLeadingZeros", "0000192.168.0.10", kGateway},
    {"Extremes", "0.0.0.255", 255u},
    {"FieldAbove255", "192.168.0.256", std::nullopt},
    {"LongField", "1921680.168.0.10", std::nullopt},
    {"ThreeFields", "192.168.0", std::nullopt},
    {"FiveFields", "192.168.0.10.1", std::nullopt},
    {"EmptyField", "192.168..10", std::nullopt},
    {"Blank", "192.168.0. 10", std::nullopt},
    {"HexField", "0x0a.1.1.1", std::nullopt},
    {"Sign", "+1.1.1.1", std::nullopt},
};

class DecimalAddress : public ::testing::TestWithParam<DecimalAddressCase>
{
};

TEST_P(DecimalAddress, ReadsFourDecimalFields)
{
    EXPECT_EQ(readDecimalIPv4(QString::fromLatin1(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(AddressFields, DecimalAddress, ::testing::ValuesIn(kDecimalAddressCases),
                         [](const auto &info) { return std::string(info.param.name); });

class SendPing : public ::testing::Test
{
protected:
    AddressCheckResult check(const QString &host) { return Send_Ping(host, echo, clock); }

    FakeWaitClock clock;
    FakeIcmpEcho echo{clock};
};

// A gateway that answers at once: the check ends after two exchanges, with no time spent.
TEST_F(SendPing, AnswerAtOnce_TwoExchanges)
{
    echo.script = {{0, 24}, {0, 24}, {0, 24}};

    const AddressCheckResult result = check(QStringLiteral("192.168.0.10"));

    EXPECT_TRUE(result.answered);
    EXPECT_EQ(result.status, EchoStatus::Answered);
    ASSERT_EQ(echo.requests.size(), 2);
    for (const FakeIcmpEcho::Request &request : echo.requests) {
        EXPECT_EQ(request.address, kGateway);
        EXPECT_EQ(request.sequence, 0);
        EXPECT_EQ(request.payload, QByteArrayLiteral("abcdefghijklmnopqrstuvwa"));
    }
    EXPECT_EQ(clock.now, 0);
    EXPECT_TRUE(echo.resolved.isEmpty());
}

// A reply within the 400 ms of its exchange counts; the wait goes in 10 ms steps.
TEST_F(SendPing, SlowAnswersWithinTheAttempt_Found)
{
    echo.script = {{390, 24}, {250, 24}};

    const AddressCheckResult result = check(QStringLiteral("192.168.0.10"));

    EXPECT_TRUE(result.answered);
    EXPECT_EQ(echo.requests.size(), 2);
    EXPECT_EQ(clock.now, 390 + 250);
    EXPECT_EQ(clock.waits, 39 + 25);
}

// A gateway that never answers: each exchange gives up after 400 ms and the check after 5 s
// of the clock, with the status "no answer" that the dialog shows as "Device Not Found!".
TEST_F(SendPing, NeverAnswers_EndsAfterFiveSeconds)
{
    const AddressCheckResult result = check(QStringLiteral("192.168.0.10"));

    EXPECT_FALSE(result.answered);
    EXPECT_EQ(result.status, EchoStatus::NoAnswer);
    EXPECT_TRUE(result.failure.isEmpty());
    EXPECT_GT(clock.now, 5000);
    EXPECT_LE(clock.now, 5000 + 410);
    // Every exchange waited just over 400 ms: 13 of them pass 5 s.
    EXPECT_EQ(echo.requests.size(), 13);
}

// One answer, then silence: the second success never comes and the last status is what
// counts, so the check fails after 5 s.
TEST_F(SendPing, AnswerThenSilence_NotFound)
{
    echo.script = {{0, 24}, {kNever, 24}};

    const AddressCheckResult result = check(QStringLiteral("192.168.0.10"));

    EXPECT_FALSE(result.answered);
    EXPECT_EQ(result.status, EchoStatus::NoAnswer);
    EXPECT_GT(clock.now, 5000);
}

// A lost reply between two answers: the check goes on and succeeds on the third exchange.
TEST_F(SendPing, LostReplyBetweenAnswers_Found)
{
    echo.script = {{0, 24}, {kNever, 24}, {0, 24}};

    const AddressCheckResult result = check(QStringLiteral("192.168.0.10"));

    EXPECT_TRUE(result.answered);
    EXPECT_EQ(echo.requests.size(), 3);
}

// A reply without data is no answer.
TEST_F(SendPing, ReplyWithoutData_NoAnswer)
{
    echo.script.fill({100, 0}, 100);

    const AddressCheckResult result = check(QStringLiteral("192.168.0.10"));

    EXPECT_FALSE(result.answered);
    EXPECT_EQ(result.status, EchoStatus::NoAnswer);
}

// A host name is looked up and the echo goes to its address.
TEST_F(SendPing, HostName_Resolved)
{
    echo.names.insert(QStringLiteral("gateway.plant"), kGateway);
    echo.script = {{0, 24}, {0, 24}};

    const AddressCheckResult result = check(QStringLiteral("gateway.plant"));

    EXPECT_TRUE(result.answered);
    ASSERT_FALSE(echo.requests.isEmpty());
    EXPECT_EQ(echo.requests.first().address, kGateway);
}

// A name that cannot be resolved ends the check at once with the status untouched, which the
// dialog shows as "Error!!! Check the Ip Address".
TEST_F(SendPing, UnresolvableName_FailsWithStatusNone)
{
    const AddressCheckResult result = check(QStringLiteral("no-such-gateway"));

    EXPECT_FALSE(result.answered);
    EXPECT_EQ(result.status, EchoStatus::None);
    EXPECT_FALSE(result.failure.isEmpty());
    EXPECT_TRUE(echo.requests.isEmpty());
}

struct AddressTextCase
{
    const char *name;
    const char *text;
    const char *checked; // the address the job names; nullptr: refused before any look-up
};

// Only four decimal fields or a plain host name pass. Everything else fails at once, before
// the name service is asked: it would read "10.1" as 10.0.0.1, "010" as octal and "0x7f.1"
// as 127.0.0.1, so the device checked would differ from the text that reaches the job.
const AddressTextCase kAddressTextCases[] = {
    {"FourDecimalFields", "192.168.0.10", "192.168.0.10"},
    {"LeadingZerosReadAsDecimal", "192.168.000.010", "192.168.0.10"},
    {"HostName", "gateway.plant", "192.168.0.10"},
    {"SingleLabelName", "gateway", "192.168.0.10"},
    {"DigitsAndHyphens", "gw-52318.plant-3", "192.168.0.10"},
    {"NameStartingWithHex", "0xcafe.plant", "192.168.0.10"},
    {"HexAndShortForm", "0x7f.1", nullptr},
    {"HexWhole", "0x7f000001", nullptr},
    {"HexFields", "0x7f.0x0.0x0.0x1", nullptr},
    {"ShortForm", "10.1", nullptr},
    {"FieldAbove255", "192.168.0.300", nullptr},
    {"EmptyField", "192.168..10", nullptr},
    {"OnlyDots", "...", nullptr},
    {"NumericLastLabel", "gateway.1", nullptr},
    {"HexLastLabel", "gateway.0x1", nullptr},
    {"TrailingDot", "gateway.plant.", nullptr},
    {"Blank", "gate way", nullptr},
    {"Underscore", "gate_way", nullptr},
    {"LeadingHyphen", "-gateway", nullptr},
    {"ShellCharacters", "gw;reboot", nullptr},
    {"NonAscii", "g\xC3\xA4teway", nullptr},
    {"IPv6", "::1", nullptr},
    {"Empty", "", nullptr},
    {"LabelOf64", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.plant",
     nullptr},
};

class AddressText : public ::testing::TestWithParam<AddressTextCase>
{
};

TEST_P(AddressText, OnlyDecimalFieldsOrAHostNamePass)
{
    FakeWaitClock clock;
    FakeIcmpEcho echo{clock};
    const AddressTextCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    // the name service of this fake knows every text, as a real one knows numeric forms
    echo.names.insert(text, kGateway);
    echo.script = {{0, 24}, {0, 24}};

    const AddressCheckResult result = Send_Ping(text, echo, clock);

    if (c.checked) {
        EXPECT_TRUE(result.answered);
        ASSERT_TRUE(result.checkedAddress);
        EXPECT_EQ(dottedDecimal(*result.checkedAddress), QString::fromLatin1(c.checked));
        ASSERT_FALSE(echo.requests.isEmpty());
        EXPECT_EQ(echo.requests.first().address, kGateway);
    } else {
        EXPECT_FALSE(result.answered);
        EXPECT_FALSE(result.checkedAddress);
        EXPECT_EQ(result.status, EchoStatus::None);
        EXPECT_TRUE(result.failure.contains(text)) << result.failure.toStdString();
        EXPECT_TRUE(echo.resolved.isEmpty());
        EXPECT_TRUE(echo.requests.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, AddressText, ::testing::ValuesIn(kAddressTextCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A socket that cannot be used ends the check like an unusable address.
TEST_F(SendPing, SendFails_FailsWithStatusNone)
{
    echo.sendError = QStringLiteral("Cannot open an ICMP socket");

    const AddressCheckResult result = check(QStringLiteral("192.168.0.10"));

    EXPECT_FALSE(result.answered);
    EXPECT_EQ(result.status, EchoStatus::None);
    EXPECT_EQ(result.failure, QStringLiteral("Cannot open an ICMP socket"));
}

} // namespace
