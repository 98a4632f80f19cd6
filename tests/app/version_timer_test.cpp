#include "app/version_timer.h"

// Qt
#include <QSignalSpy>

// standard
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Before the first tick the timer waits one minute; each tick checks once, reports the
// result and comes back with the two-hour interval, running again.
TEST(VersionTimer, TickChecksReportsAndRearmsForTwoHours)
{
    int checks = 0;
    bool offer = true;
    VersionTimer timer([&] {
        ++checks;
        return offer;
    });
    QSignalSpy spy(&timer, &VersionTimer::checked);
    EXPECT_FALSE(timer.isEnabled());
    EXPECT_EQ(timer.interval(), 60000ms);

    timer.setEnabled(true);
    ASSERT_TRUE(timer.isEnabled());
    EXPECT_EQ(timer.interval(), 60000ms);

    timer.Timer_UpdateTimer();
    EXPECT_EQ(checks, 1);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_TRUE(timer.isEnabled());
    EXPECT_EQ(timer.interval(), 7200000ms);

    offer = false;
    timer.Timer_UpdateTimer();
    ASSERT_EQ(spy.size(), 2);
    EXPECT_FALSE(spy.at(1).at(0).toBool());
    EXPECT_EQ(timer.interval(), 7200000ms);

    timer.setEnabled(false);
    EXPECT_FALSE(timer.isEnabled());
}

// The check runs when the Qt timer fires, not only when the tick is called by hand
// (short intervals are injected so no test waits a minute).
TEST(VersionTimer, FiresFromTheEventLoop)
{
    int checks = 0;
    VersionTimer timer(
        [&] {
            ++checks;
            return false;
        },
        0ms, 3600000ms);
    QSignalSpy spy(&timer, &VersionTimer::checked);

    timer.setEnabled(true);

    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(timer.interval(), 3600000ms);
    EXPECT_TRUE(timer.isEnabled());
}

// A link label shows its text as plain characters, whatever the language file holds.
TEST(LinkHtml, EscapesTheShownText)
{
    EXPECT_EQ(linkHtml(QUrl(QStringLiteral("https://example.org/a#b")), QStringLiteral("New <b>")),
              QStringLiteral("<a href=\"https://example.org/a#b\">New &lt;b&gt;</a>"));
}

} // namespace
