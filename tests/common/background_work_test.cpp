// Work done beside the windows: the event loop keeps running while it runs, the busy window
// shows after a moment and cannot be closed, input given meanwhile is dropped, and the work's
// result comes back.

#include "common/ui/background_work.h"

// Qt
#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// standard
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits on the worker's side until the windows' side lets it go, at most ten seconds.
bool waitFor(const std::atomic<bool> &released)
{
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!released.load()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

QProgressDialog *busyWindow()
{
    return qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
}

// The work ends only once the windows' side has seen the busy window and tried to close it
// with Escape and its title bar, and a click on a button of the parent was dropped: so the
// event loop ran while the work did.
TEST(BackgroundWork, WindowsKeepRunningWhileTheWorkRuns)
{
    QWidget parent;
    parent.setWindowTitle(QStringLiteral("Plant1"));
    auto *button = new QPushButton(QStringLiteral("Report"), &parent);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    std::atomic<bool> released = false;
    QString label;
    QString title;
    bool stayedOpen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QProgressDialog *busy = busyWindow();
        if (!busy || !busy->isVisible())
            return;
        poll.stop();
        // Set DIZ_SCREENSHOT_DIR to keep a picture of the busy window.
        if (const QByteArray folder = qgetenv("DIZ_SCREENSHOT_DIR"); !folder.isEmpty()) {
            EXPECT_TRUE(busy->grab().save(QString::fromLocal8Bit(folder) +
                                          QStringLiteral("/background_work.png")));
        }
        label = busy->labelText();
        title = busy->windowTitle();
        QTest::keyClick(busy, Qt::Key_Escape);
        busy->close();
        stayedOpen = busy->isVisible();
        QTest::mouseClick(button, Qt::LeftButton);
        released = true;
    });
    poll.start();

    const auto work = [&] {
        if (!waitFor(released))
            return Status(Error{QStringLiteral("the windows did not run")});
        return Status(Error{QStringLiteral("done")});
    };
    const Status result =
        BackgroundWork::run(&parent, QStringLiteral("Writing the report..."), work);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, QStringLiteral("done"));
    EXPECT_EQ(label, QStringLiteral("Writing the report..."));
    EXPECT_EQ(title, QStringLiteral("Plant1"));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(busyWindow(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // afterwards the input reaches the windows again
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// Work shorter than the moment shows no busy window at all.
TEST(BackgroundWork, QuickWorkShowsNoBusyWindow)
{
    QWidget parent;
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] { shown = shown || busyWindow(); });
    poll.start(5);
    const Status result = BackgroundWork::run(&parent, QStringLiteral("Writing..."), [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(BackgroundWork::kShowAfterMs / 4));
        return Status::success();
    });
    EXPECT_TRUE(result.ok());
    EXPECT_FALSE(shown);
}

} // namespace
