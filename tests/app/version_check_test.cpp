#include "app/version_check.h"
#include "common/maker_site.h"
#include "loopback_http_server.h"
#include "platform/qt_http_client.h"

// Qt
#include <QTimer>

// standard
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct ConvVersionCase
{
    const char *name;
    const char *text;
    int expected;
};

constexpr ConvVersionCase kConvVersionCases[] = {
    {"ServiceReply", "VER. 1.002", 1002},
    {"OwnVersionWithoutBlank", "1.001", 1001},
    {"LowerCase", "ver. 2.000", 2000},
    {"SeveralBlanksAfterTheKey", "VER.   1.002  ", 1002},
    {"TrailingWordsAreNotRead", "VER. 1.002 beta", 1002},
    {"ShortVersion", "VER. 1.1", -1},
    {"FourCharacters", "1.00", -1},
    {"NoBlankKeepsTheKey", "VER.1.002", -1},
    {"LettersInsteadOfDigits", "VER. a.bcd", -1},
    {"SecondCharacterIsNotLookedAt", "VER. 1x002", 1002},
    {"Empty", "", -1},
    {"HtmlPage", "<!DOCTYPE html>\n<html><body>Not found</body></html>", -1},
};

class ConvVersion : public ::testing::TestWithParam<ConvVersionCase>
{
};

// The version number is read from fixed character positions after the first blank.
TEST_P(ConvVersion, ReadsTheDigitsAroundThePoint)
{
    EXPECT_EQ(Conv_Version(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(VersionTexts, ConvVersion, ::testing::ValuesIn(kConvVersionCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct ServiceReplyCase
{
    const char *name;
    int status;
    const char *body;
    bool newer;
};

constexpr ServiceReplyCase kServiceReplyCases[] = {
    {"SameVersion", 200, "VER. 1.001", false},
    {"NextVersion", 200, "VER. 1.002", true},
    {"LowerCaseMajorVersion", 200, "ver. 2.000", true},
    {"NoVersionPublished", 200, "VER. 0.000", false},
    {"NoVersionPublishedLowerCase", 200, "  ver. 0.000\r\n", false},
    {"ShortVersion", 200, "VER. 1.1", false},
    {"OlderVersion", 200, "VER. 0.900", false},
    {"ReplyWithLineEnd", 200, "VER. 1.002\r\n", true},
    {"EmptyBody", 200, "", false},
    {"HtmlPageWithSuccess", 200, "<html><head><title>Moved</title></head></html>", false},
    {"HtmlErrorPage", 500,
     "<html><head><title>500 Internal Server Error</title></head>"
     "<body>VER. 9.999</body></html>",
     false},
    {"NewerVersionWithErrorStatus", 404, "VER. 2.000", false},
};

class CheckVersion : public ::testing::TestWithParam<ServiceReplyCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listen()) << "no loopback port for the server"; }

    LoopbackHttpServer server;
};

// The reply of the maker's service, or its failure, decides whether a newer version exists.
TEST_P(CheckVersion, AnswersFromTheServiceReply)
{
    server.reply(GetParam().status, QByteArray(GetParam().body));
    QtHttpClient http(5s);

    EXPECT_EQ(Check_Version(http, server.site()), GetParam().newer);
    ASSERT_EQ(server.requests.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(ServiceReplies, CheckVersion, ::testing::ValuesIn(kServiceReplyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The query names the product on the service's path and asks for web content.
TEST_F(CheckVersion, SendsTheProductCodeToTheVersionService)
{
    server.reply(200, QByteArrayLiteral("VER. 1.001"));
    QtHttpClient http(5s);

    Check_Version(http, server.site());

    ASSERT_EQ(server.requests.size(), 1);
    const QList<QByteArray> lines = server.requests.first().split('\n');
    EXPECT_EQ(lines.first().trimmed(),
              QByteArrayLiteral("GET /home/download/GetversionSW.asp?nomesw=QC52318 HTTP/1.1"));
    EXPECT_TRUE(lines.contains(QByteArrayLiteral(
        "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r")))
        << server.requests.first().toStdString();
    EXPECT_FALSE(server.requests.first().toLower().contains("cookie"));
}

// A service that accepts the connection and never answers ends by the time-out; events keep
// being processed meanwhile, so the windows go on painting.
TEST_F(CheckVersion, SilentServiceEndsByTheTimeOut)
{
    server.neverAnswer();
    QtHttpClient http(200ms);
    bool eventsProcessed = false;
    QTimer::singleShot(0, [&] { eventsProcessed = true; });

    EXPECT_FALSE(Check_Version(http, server.site()));
    EXPECT_TRUE(eventsProcessed);
    EXPECT_EQ(server.requests.size(), 1);
}

// Nobody listens on the port: the connection is refused and no newer version is reported.
TEST(CheckVersionFailure, RefusedConnectionIsNoNewerVersion)
{
    QUrl site;
    {
        LoopbackHttpServer closed;
        ASSERT_TRUE(closed.listen());
        site = closed.site();
    }
    QtHttpClient http(5s);

    EXPECT_FALSE(Check_Version(http, site));
}

struct MakerSiteCase
{
    const char *name;
    const char *text;
    const char *site; // nullptr when refused
};

constexpr MakerSiteCase kMakerSiteCases[] = {
    {"LoopbackWithPort", "http://127.0.0.1:8080", "http://127.0.0.1:8080"},
    {"PathIsDropped", "https://example.org/some/path?x=1", "https://example.org"},
    {"SchemeIsLowered", "HTTPS://example.org", "https://example.org"},
    {"FileScheme", "file:///tmp/x", nullptr},
    {"NoScheme", "example.org", nullptr},
    {"Empty", "", nullptr},
    {"FtpScheme", "ftp://example.org", nullptr},
};

class MakerSite : public ::testing::TestWithParam<MakerSiteCase>
{
};

// --maker-url replaces only the scheme and host (with its port) of the maker's site.
TEST_P(MakerSite, TakesSchemeHostAndPortOnly)
{
    const std::optional<QUrl> site = parseMakerSite(QString::fromUtf8(GetParam().text));
    if (GetParam().site == nullptr) {
        EXPECT_FALSE(site.has_value());
        return;
    }
    ASSERT_TRUE(site.has_value());
    EXPECT_EQ(site->toString(), QString::fromUtf8(GetParam().site));
}

INSTANTIATE_TEST_SUITE_P(CommandLine, MakerSite, ::testing::ValuesIn(kMakerSiteCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The three pages of the maker share one host; their paths, queries and fragments are fixed.
TEST(MakerPages, LiveOnTheOneSiteOverHttps)
{
    const QUrl site = makerSiteDefault();
    EXPECT_EQ(site.scheme(), QStringLiteral("https"));
    EXPECT_EQ(versionServiceUrl(site).toString(),
              site.toString() + QStringLiteral("/home/download/GetversionSW.asp?nomesw=QC52318"));
    EXPECT_EQ(productPageUrl(site).toString(),
              site.toString() + QStringLiteral("/HOME/default.asp?frompg=QC52318"));
    EXPECT_EQ(downloadPageUrl(site).toString(),
              site.toString() + QStringLiteral("/Home/download/download.asp#QH52318"));
    const QUrl loopback(QStringLiteral("http://127.0.0.1:4567"));
    EXPECT_EQ(downloadPageUrl(loopback).toString(),
              QStringLiteral("http://127.0.0.1:4567/Home/download/download.asp#QH52318"));
}

} // namespace
