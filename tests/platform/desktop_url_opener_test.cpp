#include "platform/ui/desktop_url_opener.h"

// Qt
#include <QDesktopServices>
#include <QObject>

// standard
#include <gtest/gtest.h>

namespace {

// Stands in for the browser: the desktop services hand it the addresses of its scheme.
class Browser : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void showUrl(const QUrl &url) { opened.append(url); }
};

// The real opener goes through the desktop services, which hand the address unchanged to
// whatever handles its scheme.
TEST(DesktopUrlOpener, HandsTheAddressToTheDesktop)
{
    Browser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "showUrl");
    const QUrl page(QStringLiteral("https://maker.example/Home/download/download.asp#QH52318"));

    DesktopUrlOpener().open(page);

    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first(), page);
}

} // namespace

#include "desktop_url_opener_test.moc"
