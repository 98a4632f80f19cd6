// Names from certificates as the pre-flight and the connection test show them: characters
// that would act on the text (controls, bidi overrides, line separators) are escaped, so a
// subject is seen whole on one line, and cutting a long name never splits an escape.

#include "broker/openssl_support.h"

// standard
#include <gtest/gtest.h>
#include <memory>
#include <openssl/x509.h>

namespace {

struct NameFree
{
    void operator()(X509_NAME *name) const { X509_NAME_free(name); }
};

// A name of one CN entry holding bytes in the string type given.
std::unique_ptr<X509_NAME, NameFree> commonName(int type, const QByteArray &bytes)
{
    std::unique_ptr<X509_NAME, NameFree> name(X509_NAME_new());
    X509_NAME_add_entry_by_txt(name.get(), "CN", type,
                               reinterpret_cast<const unsigned char *>(bytes.constData()),
                               int(bytes.size()), -1, 0);
    return name;
}

struct NameCase
{
    const char *name;
    int type;
    QByteArray bytes;
    const char *shown; // UTF-8
};

const NameCase kNameCases[] = {
    {"Plain", MBSTRING_UTF8, "gw-52318", "CN=gw-52318"},
    {"UmlautStays", MBSTRING_UTF8, "K\xC3\xB6ln", "CN=K\xC3\xB6ln"},
    {"C0ControlsAsOpenSslEscapesThem", MBSTRING_UTF8, "a\x01\tb\nc\x7F", "CN=a\\01\\09b\\0Ac\\7F"},
    {"NulInside", MBSTRING_UTF8, QByteArray("ab\0cd", 5), "CN=ab\\00cd"},
    {"C1ControlNextLine", MBSTRING_UTF8,
     "ab\xC2\x85"
     "cd",
     "CN=ab\\u0085cd"},
    {"C1ControlSequenceIntroducer", MBSTRING_UTF8,
     "ab\xC2\x9B"
     "31m",
     "CN=ab\\u009B31m"},
    {"LineSeparator", MBSTRING_UTF8,
     "ab\xE2\x80\xA8"
     "cd",
     "CN=ab\\u2028cd"},
    {"ParagraphSeparator", MBSTRING_UTF8,
     "ab\xE2\x80\xA9"
     "cd",
     "CN=ab\\u2029cd"},
    {"RightToLeftOverride", MBSTRING_UTF8,
     "gw\xE2\x80\xAE"
     "moc.lanretni",
     "CN=gw\\u202Emoc.lanretni"},
    {"TagBeyondTheFirstPlane", MBSTRING_UTF8,
     "a\xF3\xA0\x80\x81"
     "b",
     "CN=a\\U000E0001b"},
    {"EmojiStays", MBSTRING_UTF8,
     "a\xF0\x9F\x94\x92"
     "b",
     "CN=a\xF0\x9F\x94\x92"
     "b"},
    {"BmpStringWithNulAndSeparator", MBSTRING_BMP, QByteArray("\0a\0\0\x20\x28\0b", 8),
     "CN=a\\00\\u2028b"},
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.name;
}

class CertificateNameText : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(CertificateNameText, ShowsEveryCharacterEscapedOrAsItIs)
{
    const NameCase &c = GetParam();
    const auto name = commonName(c.type, c.bytes);
    ASSERT_EQ(X509_NAME_entry_count(name.get()), 1) << "the entry must be made";

    EXPECT_EQ(openssl::nameText(name.get()), QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Subjects, CertificateNameText, ::testing::ValuesIn(kNameCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct CutCase
{
    const char *name;
    qsizetype before; // characters of "x" before the escape
    const char *escape;
    qsizetype keptEscape; // characters of the escape before the ellipsis
};

// The cut falls at character 200: an escape that reaches past it is left out whole; one that
// ends at it is kept.
const CutCase kCutCases[] = {
    {"HexEscapeCutAfterBackslash", 199, "\\0A", 0},
    {"HexEscapeCutInside", 198, "\\0A", 0},
    {"HexEscapeEndsAtTheCut", 197, "\\0A", 3},
    {"UnicodeEscapeCutInside", 196, "\\u2028", 0},
    {"UnicodeEscapeEndsAtTheCut", 194, "\\u2028", 6},
    {"LongEscapeCutInside", 195, "\\U000E0001", 0},
    {"EscapedBackslashCutInside", 199, "\\\\", 0},
};

class ShortenedName : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(ShortenedName, NeverCutsAnEscape)
{
    const CutCase &c = GetParam();
    const QString escape = QString::fromLatin1(c.escape);
    const QString text = QString(c.before, u'x') + escape + QString(300, u'y');

    const QString shown = openssl::shortened(text);

    EXPECT_EQ(shown, QString(c.before, u'x') + escape.left(c.keptEscape) +
                         QStringLiteral("\u2026 (%1 characters)").arg(text.size()));
}

INSTANTIATE_TEST_SUITE_P(Escapes, ShortenedName, ::testing::ValuesIn(kCutCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
