#include "lang/language_file.h"
#include "lang/language_file_writer.h"
#include "lang/string_table.h"
#include "support/cli_run.h"

// Qt
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

CliRun runStrings(const QStringList &args)
{
    return runCli(QStringList{QStringLiteral("strings")} + args);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A workspace with a LANGUAGE folder.
class StringsCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("LANGUAGE")));
    }

    QString workspace() const { return m_dir.path(); }
    QString languageFolder() const { return m_dir.filePath(QStringLiteral("LANGUAGE")); }
    void writeLanguage(const QString &name, const QByteArray &bytes)
    {
        writeFile(languageFolder() + QLatin1Char('/') + name + QStringLiteral(".lng"), bytes);
    }

    QTemporaryDir m_dir;
};

// With the built-in texts: UTF-8 with a byte-order mark, one "STRn = ¶text¶" line per text
// in index order, blanks inside the marks, indices without a text left out.
TEST_F(StringsCommand, PrintsTheBuiltInTextsAsALanguageFile)
{
    const CliRun run = runStrings({QStringLiteral("--workspace"), workspace()});

    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("\xEF\xBB\xBF"
                                   "STR0 = \xC2\xB6"
                                   "Begin\xC2\xB6\r\n"
                                   "STR1 = \xC2\xB6Step 1\xC2\xB6\r\n"));
    EXPECT_TRUE(run.out.contains("\r\nSTR26 = \xC2\xB6Update the actual Firmware and/or "
                                 "Configuration in the device\xC2\xB6\r\n"
                                 "STR35 = \xC2\xB6Set SDO Server\xC2\xB6\r\n"));
    EXPECT_TRUE(run.out.contains("\r\nSTR317 = \xC2\xB6 to \xC2\xB6\r\n"));
    EXPECT_TRUE(run.out.contains("\r\nSTR5101 = \xC2\xB6Type\xC2\xB6\r\n"
                                 "STR5103 = \xC2\xB6"
                                 "Access Point\xC2\xB6\r\n"));
    EXPECT_TRUE(run.out.endsWith(
        "\r\nSTR5247 = \xC2\xB6Insert the CA Certificate for the Client\xC2\xB6\r\n"));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

// Reading the printed file back over the built-in texts gives the same table, also for
// texts a translation can hold: a single blank over a built-in text, an empty text, blanks
// at either end, non-ASCII characters, an attempt on a fixed entry.
TEST_F(StringsCommand, OutputReadsBackToTheSameTable)
{
    writeLanguage(QStringLiteral("Test"),
                  QByteArray("\xEF\xBB\xBF"
                             "STR0 = \xC2\xB6 \xC2\xB6\n"
                             "STR1 = \xC2\xB6\xC2\xB6\n"
                             "STR11 = \xC2\xB6  Configuration ouverte : \xC2\xB6\n"
                             "STR27 = \xC2\xB6\x09Tab\xC2\xB6\n"
                             "STR18 = Erreur ! Projet non valide \xF0\x9F\x94\xA7\n"
                             "STR5099 = \xC3\xA9\n"
                             "STR5101 = Nope\n"));
    StringTable expected;
    QString language = QStringLiteral("Test");
    Load_Language(expected, languageFolder(), language);
    ASSERT_EQ(language, QStringLiteral("Test"));
    ASSERT_EQ(expected.text(0), QStringLiteral(" "));

    const CliRun run = runStrings({QStringLiteral("--workspace"), workspace(),
                                   QStringLiteral("--language"), QStringLiteral("Test")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString printed = m_dir.filePath(QStringLiteral("printed.lng"));
    writeFile(printed, run.out);
    StringTable readBack;
    Fill_Default_Strings(readBack);
    Apply_Language_File(readBack, printed);

    EXPECT_TRUE(readBack == expected);
    EXPECT_TRUE(run.out.startsWith("\xEF\xBB\xBF"
                                   "STR0 = \xC2\xB6 \xC2\xB6\r\n"
                                   "STR1 = \xC2\xB6\xC2\xB6\r\n"
                                   "STR2 = \xC2\xB6Step 2\xC2\xB6\r\n"));
    const QStringList lines = QString::fromUtf8(run.out.sliced(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.last(), QString());
    const QRegularExpression form(QStringLiteral("^STR(\\d+) = \u00B6[^\u00B6]*\u00B6$"));
    int previous = -1;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QRegularExpressionMatch match = form.match(lines[i]);
        ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
        const int index = match.captured(1).toInt();
        EXPECT_GT(index, previous);
        previous = index;
    }
}

// Without --language the language remembered in Dizazuredo.xml is printed.
TEST_F(StringsCommand, UsesTheRememberedLanguage)
{
    writeLanguage(QStringLiteral("Deutsch"), QByteArray("STR0 = Anfang"));
    writeFile(m_dir.filePath(QStringLiteral("Dizazuredo.xml")),
              QByteArray("<Conf_Settings><lastproj><projectname/></lastproj><lastlang>"
                         "<language>Deutsch</language></lastlang></Conf_Settings>"));

    const CliRun run = runStrings({QStringLiteral("--workspace"), workspace()});

    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("\xEF\xBB\xBFSTR0 = \xC2\xB6"
                                   "Anfang\xC2\xB6\r\n"));
}

// A damaged settings file is named on standard error and the English texts are printed.
TEST_F(StringsCommand, DamagedSettingsFileFallsBackToEnglish)
{
    writeLanguage(QStringLiteral("English"), QByteArray("STR0 = Start"));
    writeFile(m_dir.filePath(QStringLiteral("Dizazuredo.xml")),
              QByteArray("<Conf_Settings><lastlang>"));

    const CliRun run = runStrings({QStringLiteral("--workspace"), workspace()});

    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Dizazuredo.xml")) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("\xEF\xBB\xBFSTR0 = \xC2\xB6Start\xC2\xB6\r\n"));
}

// A language name that would lead out of the LANGUAGE folder: on the command line it is
// refused with the usage status; from Dizazuredo.xml it is said and English is used. The
// file it names is never read.
TEST_F(StringsCommand, LanguageNameLeavingTheFolderIsNotRead)
{
    writeLanguage(QStringLiteral("English"), QByteArray("STR0 = Start"));
    writeFile(m_dir.filePath(QStringLiteral("Evil.lng")), QByteArray("STR0 = Evil"));
    writeFile(m_dir.filePath(QStringLiteral("Dizazuredo.xml")),
              QByteArray("<Conf_Settings><lastproj><projectname/></lastproj><lastlang>"
                         "<language>../Evil</language></lastlang></Conf_Settings>"));

    const CliRun given = runStrings({QStringLiteral("--workspace"), workspace(),
                                     QStringLiteral("--language"), QStringLiteral("../Evil")});
    const CliRun remembered = runStrings({QStringLiteral("--workspace"), workspace()});

    EXPECT_EQ(given.exitCode, 2);
    EXPECT_TRUE(given.out.isEmpty());
    EXPECT_TRUE(given.err.contains("'../Evil' is not a language name")) << given.err.toStdString();
    ASSERT_EQ(remembered.exitCode, 0) << remembered.err.toStdString();
    EXPECT_TRUE(remembered.err.contains("no language file for '../Evil'; using English"))
        << remembered.err.toStdString();
    EXPECT_TRUE(remembered.out.startsWith("\xEF\xBB\xBFSTR0 = \xC2\xB6Start\xC2\xB6\r\n"));
}

// A wrong argument is refused with the usage status and no output.
TEST_F(StringsCommand, RefusesUnknownArguments)
{
    const CliRun missingValue = runStrings({QStringLiteral("--language")});
    const CliRun unknown =
        runStrings({QStringLiteral("--workspace"), workspace(), QStringLiteral("--colour")});

    EXPECT_EQ(missingValue.exitCode, 2);
    EXPECT_TRUE(missingValue.out.isEmpty());
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.out.isEmpty());
}

struct UnwritableCase
{
    const char *name;
    int index;
    const char16_t *text;
};

// Test names and failure messages show the case by its name.
void PrintTo(const UnwritableCase &c, std::ostream *os)
{
    *os << c.name;
}

// Texts that no language file can give back are refused rather than written wrongly.
constexpr UnwritableCase kUnwritableCases[] = {
    {"LineBreak", 12, u"two\nlines"},      {"CarriageReturn", 12, u"two\rlines"},
    {"TextMark", 12, u"a\u00B6b"},         {"CommentMark", 12, u"a /#/ b"},
    {"UnpairedSurrogate", 12, u"a\xDC00"}, {"FixedEntryChanged", 5101, u"Typ"},
};

class LanguageFileWriter : public ::testing::TestWithParam<UnwritableCase>
{
};

TEST_P(LanguageFileWriter, RefusesWhatALanguageFileCannotHold)
{
    StringTable table;
    table.setText(GetParam().index, QString::fromUtf16(GetParam().text));

    const Result<QByteArray> content = formatLanguageFile(table);

    ASSERT_FALSE(content.ok());
    EXPECT_TRUE(content.error().message.contains(QString::number(GetParam().index)))
        << content.error().message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Texts, LanguageFileWriter, ::testing::ValuesIn(kUnwritableCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
