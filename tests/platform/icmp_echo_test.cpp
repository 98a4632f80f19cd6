#include "platform/icmp_echo.h"
#include "platform/wait_clock.h"
#include "update/address_check.h"

// standard
#include <gtest/gtest.h>

namespace {

constexpr quint32 kLoopback = 0x7F000001;

// The sandbox may allow neither the datagram kind of ICMP socket (net.ipv4.ping_group_range)
// nor the raw kind (CAP_NET_RAW); then nothing can be echoed here and the test says why.
#define SKIP_WHEN_ICMP_IS_FORBIDDEN(status)                                                        \
    if (!(status).ok() && (status).error().message.contains(QStringLiteral("ICMP socket")))        \
    GTEST_SKIP() << "no ICMP socket may be opened here: " << qPrintable((status).error().message)

// One real exchange with the loopback address: the reply carries the 24 payload bytes.
TEST(SystemIcmpEcho, Loopback_ReplyCarriesThePayload)
{
    const std::unique_ptr<IcmpEcho> echo = createSystemIcmpEcho();
    EventLoopWaitClock clock;

    const Status sent = echo->sendRequest(kLoopback, 0, AddressCheck::payload());
    SKIP_WHEN_ICMP_IS_FORBIDDEN(sent);
    ASSERT_TRUE(sent.ok()) << qPrintable(sent.error().message);

    std::optional<int> reply;
    const qint64 start = clock.nowMs();
    while (!(reply = echo->takeReply()) && clock.nowMs() - start < 2000)
        clock.wait(10);
    ASSERT_TRUE(reply.has_value()) << "no reply from 127.0.0.1";
    EXPECT_EQ(*reply, 24);
}

// The whole address check against 127.0.0.1 with the real echo and the real clock.
TEST(SystemIcmpEcho, SendPingToLoopback_Answered)
{
    const std::unique_ptr<IcmpEcho> echo = createSystemIcmpEcho();
    EventLoopWaitClock clock;
    SKIP_WHEN_ICMP_IS_FORBIDDEN(echo->sendRequest(kLoopback, 0, AddressCheck::payload()));

    const AddressCheckResult result = Send_Ping(QStringLiteral("127.0.0.1"), *echo, clock);

    EXPECT_TRUE(result.answered) << qPrintable(result.failure);
    EXPECT_EQ(result.status, EchoStatus::Answered);
}

// localhost is found through the name service.
TEST(SystemIcmpEcho, ResolvesLocalhost)
{
    const std::unique_ptr<IcmpEcho> echo = createSystemIcmpEcho();

    const Result<quint32> address = echo->resolveHost(QStringLiteral("localhost"));

    ASSERT_TRUE(address.ok()) << qPrintable(address.error().message);
    EXPECT_EQ(*address, kLoopback);
}

// A name that no name service knows gives an error naming it.
TEST(SystemIcmpEcho, UnknownName_ErrorNamesIt)
{
    const std::unique_ptr<IcmpEcho> echo = createSystemIcmpEcho();

    const Result<quint32> address = echo->resolveHost(QStringLiteral("no-such-host.invalid"));

    ASSERT_FALSE(address.ok());
    EXPECT_TRUE(address.error().message.contains(QStringLiteral("no-such-host.invalid")));
}

} // namespace
