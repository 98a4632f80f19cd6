#include "lang/language_file.h"
#include "lang/string_table.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <sys/stat.h>

namespace {

const QString kDataDir = QStringLiteral(DIZ_TEST_DATA_DIR "/lang");

// Writes bytes to name inside dir and gives the file's path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

QByteArray utf8WithMark(const char *text)
{
    return QByteArray("\xEF\xBB\xBF") + QByteArray(text);
}

// The built-in table with one entry changed.
StringTable builtInWith(int index, const QString &text)
{
    StringTable table;
    table.setText(index, text);
    return table;
}

StringTable applied(const QString &path)
{
    StringTable table;
    Apply_Language_File(table, path);
    return table;
}

struct LineCase
{
    const char *name;
    const char *line; // UTF-8
    int index;        // the entry the line sets; -1 when it sets none
    const char16_t *text;
};

// Test names and failure messages show the case by its name.
void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << c.name;
}

// One line of a language file each, written as UTF-8 with a byte-order mark. A line that sets
// an entry must change that entry alone; a skipped line must leave the whole table built-in.
constexpr LineCase kLineCases[] = {
    {"MarksKeepBlanksCommentDropped", "STR317 = \u00B6 to \u00B6 /#/ joins the two names", 317,
     u" to "},
    {"PlainTextTrimmed", "STR12 =   Hello world   ", 12, u"Hello world"},
    {"LastIndexALanguageCanSet", "STR5099 = Last", 5099, u"Last"},
    {"LimitIndexIgnored", "STR5100 = Nope", -1, nullptr},
    {"FixedEntryIgnored", "STR5101 = Nope", -1, nullptr},
    {"LeadingZeros", "STR0009 = Nine", 9, u"Nine"},
    {"NoBlankBeforeEqualsLosesLastDigit", "STR12= One", 1, u"One"},
    {"NoBlankBeforeEqualsOneDigitSkipped", "STR5= Five", -1, nullptr},
    {"OnlyACommentKeepsDefault", "STR12 = /#/ note", -1, nullptr},
    {"EmptyTextKeepsDefault", "STR12 =   ", -1, nullptr},
    {"TwoMarksGiveEmptyText", "STR12 = \u00B6\u00B6", 12, u""},
    {"MarksAroundOneBlank", "STR0 = \u00B6 \u00B6", 0, u" "},
    {"LeadingBlanksBeforeStr", "   STR12 = Indented", 12, u"Indented"},
    {"LowerCaseIgnored", "str12 = lower", -1, nullptr},
    {"MixedCaseIgnored", "Str12 = mixed", -1, nullptr},
    {"OpeningMarkOnlyKeepsLeadingBlanks", "STR12 = \u00B6  open", 12, u"  open"},
    {"TextAfterClosingMarkDropped", "STR12 = \u00B6a\u00B6 b", 12, u"a"},
    {"CommentCutBeforeMarks", "STR12 = \u00B6a /#/ b\u00B6", 12, u"a"},
    {"EqualsInsideText", "STR12 = a=b", 12, u"a=b"},
    {"BlankAfterStr", "STR 12 = x", 12, u"x"},
    {"TabBeforeEquals", "STR12\t= x", 12, u"x"},
    {"ControlCharactersTrimmed", "\x01STR12 = x\x02", 12, u"x"},
    {"NegativeIndexSkipped", "STR-1 = x", -1, nullptr},
    {"NotANumberSkipped", "STR1a2 = x", -1, nullptr},
    {"HexIndexSkipped", "STR$C = x", -1, nullptr},
    {"HugeIndexSkipped", "STR99999999999999999999 = x", -1, nullptr},
    {"NoEqualsSkipped", "STR12 x", -1, nullptr},
    {"EqualsRightAfterStrSkipped", "STR= x", -1, nullptr},
    {"NonAsciiText", "STR15 = \u00B6Nouvelle configuration \u00E9t\u00E9\u00B6", 15,
     u"Nouvelle configuration \u00E9t\u00E9"},
};

class LanguageFileLine : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(LanguageFileLine, SetsOnlyWhatTheLineSays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeFile(dir, QStringLiteral("Test.lng"), utf8WithMark(GetParam().line));

    const StringTable table = applied(path);

    const StringTable expected =
        GetParam().index < 0 ? StringTable()
                             : builtInWith(GetParam().index, QString::fromUtf16(GetParam().text));
    EXPECT_TRUE(table == expected);
    if (GetParam().index >= 0) {
        EXPECT_EQ(table.text(GetParam().index), QString::fromUtf16(GetParam().text));
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, LanguageFileLine, ::testing::ValuesIn(kLineCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Two lines for one index: the later one wins. Lines end in CR, LF or CR LF, and the last
// line needs no line end.
TEST(LanguageFile, LaterLineWinsAndEveryLineEndCounts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeFile(
        dir, QStringLiteral("Test.lng"),
        utf8WithMark("STR12 = first\nSTR12 = second\rSTR13 = b\r\nSTR14 = c\n\nSTR15 = d"));

    const StringTable table = applied(path);

    StringTable expected;
    expected.setText(12, QStringLiteral("second"));
    expected.setText(13, QStringLiteral("b"));
    expected.setText(14, QStringLiteral("c"));
    expected.setText(15, QStringLiteral("d"));
    EXPECT_TRUE(table == expected);
}

struct EncodingCase
{
    const char *name;
    const char *file;
};

void PrintTo(const EncodingCase &c, std::ostream *os)
{
    *os << c.name;
}

// The same French file in three Unicode forms, each marked by its byte-order mark.
constexpr EncodingCase kUnicodeFiles[] = {
    {"Utf8WithMark", "utf8_bom.lng"},
    {"Utf16LittleEndian", "utf16le.lng"},
    {"Utf16BigEndian", "utf16be.lng"},
};

class LanguageFileEncoding : public ::testing::TestWithParam<EncodingCase>
{
};

TEST_P(LanguageFileEncoding, ByteOrderMarkSelectsTheEncoding)
{
    const QString path = kDataDir + QLatin1Char('/') + QLatin1String(GetParam().file);
    ASSERT_TRUE(QFile::exists(path));

    const StringTable table = applied(path);

    StringTable expected;
    expected.setText(0, QString::fromUtf16(u"D\u00E9but"));
    expected.setText(317, QString::fromUtf16(u" \u00E0 "));
    expected.setText(18, QStringLiteral("Erreur ! Projet non valide"));
    expected.setText(11, QStringLiteral("Configuration ouverte du convertisseur : "));
    expected.setText(13, QString::fromUtf16(u"Options \U0001F527"));
    EXPECT_TRUE(table == expected);
    EXPECT_EQ(table.text(0), QString::fromUtf16(u"D\u00E9but"));
    EXPECT_EQ(table.text(13), QString::fromUtf16(u"Options \U0001F527"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LanguageFileEncoding, ::testing::ValuesIn(kUnicodeFiles),
                         [](const auto &info) { return std::string(info.param.name); });

// Without a byte-order mark the file is Windows-1252: 0xB6 is the mark, 0xE9 "é", 0x80 "€"
// and 0x92 the right single quote.
TEST(LanguageFile, FileWithoutMarkIsWindows1252)
{
    const QString path = kDataDir + QStringLiteral("/windows1252.lng");
    ASSERT_TRUE(QFile::exists(path));

    const StringTable table = applied(path);

    StringTable expected;
    expected.setText(0, QString::fromUtf16(u"D\u00E9but"));
    expected.setText(317, QString::fromUtf16(u" \u00E0 "));
    expected.setText(18, QStringLiteral("Erreur ! Projet non valide"));
    expected.setText(12, QString::fromUtf16(u"Prix en \u20AC l\u2019unit\u00E9"));
    EXPECT_TRUE(table == expected);
    EXPECT_EQ(table.text(12), QString::fromUtf16(u"Prix en \u20AC l\u2019unit\u00E9"));
}

// UTF-8 without its mark is read byte by byte as Windows-1252, as the rule says.
TEST(LanguageFile, Utf8WithoutMarkIsReadAsWindows1252)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path =
        writeFile(dir, QStringLiteral("Test.lng"), QByteArray("STR12 = D\xC3\xA9\x62ut"));

    EXPECT_EQ(applied(path).text(12), QString::fromUtf16(u"D\u00C3\u00A9but"));
}

// A file that is not there or cannot be read as a file changes nothing.
TEST(LanguageFile, MissingOrUnreadableFileChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Folder.lng")));
    const QString empty = writeFile(dir, QStringLiteral("Empty.lng"), QByteArray());

    EXPECT_TRUE(applied(dir.filePath(QStringLiteral("Missing.lng"))) == StringTable());
    EXPECT_TRUE(applied(dir.filePath(QStringLiteral("Folder.lng"))) == StringTable());
    EXPECT_TRUE(applied(empty) == StringTable());
}

// Special files are never read: a pipe is not waited on and a link to a device is not read
// without end; a file larger than any language file is left alone too.
TEST(LanguageFile, SpecialOrHugeFileChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("Pipe.lng"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("Zero.lng"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString huge = writeFile(dir, QStringLiteral("Huge.lng"), QByteArray("STR12 = big\r\n"));
    ASSERT_TRUE(QFile(huge).resize((qint64(16) << 20) + 1));

    EXPECT_TRUE(applied(pipe) == StringTable());
    EXPECT_TRUE(applied(zero) == StringTable());
    EXPECT_TRUE(applied(huge) == StringTable());
}

// Damaged UTF-16: an unpaired surrogate becomes U+FFFD (so the text can be written as UTF-8
// again), and a lone byte at the end of the file is dropped without harm.
TEST(LanguageFile, DamagedUtf16IsReadSafely)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray bytes("\xFF\xFE");
    const std::u16string text = u"STR12 = \u00B6a\xD800"
                                u"b\u00B6\r\nSTR13 = \u00B6c\u00B6\r\n";
    bytes.append(reinterpret_cast<const char *>(text.data()), qsizetype(text.size() * 2));
    bytes.append('Z');
    const QString path = writeFile(dir, QStringLiteral("Test.lng"), bytes);

    const StringTable table = applied(path);

    EXPECT_EQ(table.text(12), QString::fromUtf16(u"a\uFFFDb"));
    EXPECT_EQ(table.text(13), QStringLiteral("c"));
}

// A line too long for any text (megabytes without a line end) is skipped whole; the lines
// after it still count, and a long but sensible text is kept in full.
TEST(LanguageFile, OverlongLineIsSkippedAndReadingGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray longText(100'000, 'y');
    const QByteArray bytes = QByteArray("STR12 = ") + QByteArray(3 * 1024 * 1024, 'x') +
                             QByteArray("\r\nSTR13 = after\r\nSTR14 = ") + longText;
    const QString path = writeFile(dir, QStringLiteral("Test.lng"), bytes);

    const StringTable table = applied(path);

    EXPECT_EQ(table.text(12), builtInText(12));
    EXPECT_EQ(table.text(13), QStringLiteral("after"));
    EXPECT_EQ(table.text(14), QString::fromLatin1(longText));
}

struct JunkCase
{
    const char *name;
    const char *mark;
};

void PrintTo(const JunkCase &c, std::ostream *os)
{
    *os << c.name;
}

constexpr JunkCase kJunkCases[] = {
    {"NoMark", ""},
    {"Utf8", "\xEF\xBB\xBF"},
    {"Utf16LittleEndian", "\xFF\xFE"},
    {"Utf16BigEndian", "\xFE\xFF"},
};

class LanguageFileJunk : public ::testing::TestWithParam<JunkCase>
{
};

// Random bytes (NUL, invalid UTF-8, broken surrogates, an odd byte count) behind each mark:
// reading must neither crash nor touch the entries above the language limit.
TEST_P(LanguageFileJunk, RandomBytesDoNoHarm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::mt19937 random(20261212);
    QByteArray bytes(GetParam().mark);
    for (int i = 0; i < 300'001; ++i)
        bytes.append(char(random() & 0xFF));
    const QString path = writeFile(dir, QStringLiteral("Junk.lng"), bytes);

    const StringTable table = applied(path);

    for (int index = StringTable::kLanguageLimit; index < StringTable::kSize; ++index)
        ASSERT_EQ(table.text(index), builtInText(index)) << "index " << index;
}

INSTANTIATE_TEST_SUITE_P(Marks, LanguageFileJunk, ::testing::ValuesIn(kJunkCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct LoadCase
{
    const char *name;
    const char *ownFile;     // content of Deutsch.lng; nullptr: none; "/": a folder of that name
    const char *englishFile; // content of English.lng; nullptr: none
    const char *language;
    const char *expectedLanguage;
    const char16_t *expectedText0;
};

void PrintTo(const LoadCase &c, std::ostream *os)
{
    *os << c.name;
}

constexpr LoadCase kLoadCases[] = {
    {"OwnFileApplied", "STR0 = Anfang", "STR0 = Start", "Deutsch", "Deutsch", u"Anfang"},
    {"MissingFileFallsBackToEnglishFile", nullptr, "STR0 = Start", "Deutsch", "English", u"Start"},
    {"MissingFileWithoutEnglishKeepsBuiltIn", nullptr, nullptr, "Deutsch", "English", u"Begin"},
    {"UnreadableFileCountsAsMissing", "/", "STR0 = Start", "Deutsch", "English", u"Start"},
    {"EnglishFileApplied", nullptr, "STR0 = Start", "English", "English", u"Start"},
    {"EmptyLanguageName", nullptr, "STR0 = Start", "", "English", u"Start"},
};

class LoadLanguage : public ::testing::TestWithParam<LoadCase>
{
};

// The language file of the chosen language, else English.lng with the language set to
// English, else the built-in texts.
TEST_P(LoadLanguage, AppliesTheLanguageOrFallsBackToEnglish)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const LoadCase &c = GetParam();
    if (c.ownFile && QByteArray(c.ownFile) == "/")
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Deutsch.lng")));
    else if (c.ownFile)
        writeFile(dir, QStringLiteral("Deutsch.lng"), QByteArray(c.ownFile));
    if (c.englishFile)
        writeFile(dir, QStringLiteral("English.lng"), QByteArray(c.englishFile));
    QString language = QString::fromUtf8(c.language);

    StringTable table;
    table.setText(1, QStringLiteral("left over"));
    Load_Language(table, dir.path(), language);

    EXPECT_EQ(language, QString::fromUtf8(c.expectedLanguage));
    EXPECT_TRUE(table == builtInWith(0, QString::fromUtf16(c.expectedText0)));
}

INSTANTIATE_TEST_SUITE_P(Fallback, LoadLanguage, ::testing::ValuesIn(kLoadCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Changing the language rebuilds the table: texts of the previous language file are gone.
TEST(LoadLanguage, NewLanguageKeepsNothingOfThePrevious)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir, QStringLiteral("Deutsch.lng"), QByteArray("STR1 = Schritt 1\nSTR0 = Anfang"));
    writeFile(dir, QStringLiteral("Italiano.lng"), QByteArray("STR0 = Inizio"));
    StringTable table;
    QString language = QStringLiteral("Deutsch");
    Load_Language(table, dir.path(), language);
    ASSERT_EQ(table.text(1), QStringLiteral("Schritt 1"));

    language = QStringLiteral("Italiano");
    Load_Language(table, dir.path(), language);

    EXPECT_EQ(language, QStringLiteral("Italiano"));
    EXPECT_TRUE(table == builtInWith(0, QStringLiteral("Inizio")));
}

struct OutsideCase
{
    const char *name;
    const char *language; // "@" stands for the temporary folder
};

void PrintTo(const OutsideCase &c, std::ostream *os)
{
    *os << c.name;
}

constexpr OutsideCase kOutsideCases[] = {
    {"ParentFolder", "../Evil"},
    {"Subfolder", "sub/Evil"},
    {"SubfolderAndBack", "sub/../../Evil"},
    {"AbsolutePath", "@/Evil"},
    {"BackslashParent", "..\\Evil"},
    {"DotDot", ".."},
    {"Dot", "."},
    {"DriveMark", "C:Evil"},
    {"ControlCharacter", "Ev\nil"},
};

class LanguageOutsideTheFolder : public ::testing::TestWithParam<OutsideCase>
{
};

// The language name comes from Dizazuredo.xml or a command line and may be anything. Only a
// file directly in the language folder is read: for each name a file stands where joining
// the name to the folder would lead, and it is never read; English is used instead.
TEST_P(LanguageOutsideTheFolder, IsNeverRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("LANGUAGE/sub")));
    const QString folder = root.filePath(QStringLiteral("LANGUAGE"));
    writeFile(dir, QStringLiteral("LANGUAGE/English.lng"), QByteArray("STR0 = Start"));
    QString language = QString::fromUtf8(GetParam().language);
    language.replace(QLatin1Char('@'), dir.path());
    const QString target =
        QDir::cleanPath(QDir(folder).filePath(language + QStringLiteral(".lng")));
    ASSERT_TRUE(target.startsWith(dir.path() + QLatin1Char('/'))) << target.toStdString();
    writeFile(dir, root.relativeFilePath(target), QByteArray("STR0 = Evil"));
    ASSERT_TRUE(QFileInfo(target).isFile()) << "the file the name leads to is there";

    EXPECT_FALSE(isLanguageName(language));
    StringTable table;
    Load_Language(table, folder, language);

    EXPECT_EQ(language, QStringLiteral("English"));
    EXPECT_EQ(table.text(0), QStringLiteral("Start"));
}

INSTANTIATE_TEST_SUITE_P(Names, LanguageOutsideTheFolder, ::testing::ValuesIn(kOutsideCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Ordinary language names, with blanks, dots and non-ASCII letters, are names.
TEST(LanguageName, OrdinaryNamesPass)
{
    for (const char *name : {"English", "Deutsch", "Espa\xC3\xB1ol", "English (UK)", "v1.2"})
        EXPECT_TRUE(isLanguageName(QString::fromUtf8(name))) << name;
}

} // namespace
