#include "common/settings_file.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// standard
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Settings with every stored value away from its default, to see what a load resets.
AppSettings nonDefaultSettings()
{
    AppSettings settings;
    settings.configurationName = QStringLiteral("Old");
    settings.ipAddress = QStringLiteral("10.0.0.1");
    settings.language = QStringLiteral("Deutsch");
    settings.enableInternet = true;
    settings.enableUpdate = true;
    settings.enableJumpFieldTables = true;
    settings.doubleClickAutoSize = true;
    return settings;
}

struct StoredValues
{
    const char *name;
    const char *ip;
    const char *language;
    bool internet;
    bool update;
    bool jump;
    bool autoSize;
};

constexpr StoredValues kDefaults{"", "192.168.2.205", "English", false, false, false, false};

struct LoadCase
{
    const char *caseName;
    const char *content; // nullptr: no file at all
    StoredValues expected;
};

const LoadCase kLoadCases[] = {
    {"NoFile", nullptr, kDefaults},
    {"EveryValue",
     "<Conf_Settings><lastproj><projectname>Plant1</projectname></lastproj>"
     "<lastipadd><ipaddress>10.1.2.3</ipaddress></lastipadd>"
     "<lastlang><language>Italiano</language></lastlang>"
     "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
     "<enable_jump_field_tables>1</enable_jump_field_tables>"
     "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>",
     {"Plant1", "10.1.2.3", "Italiano", true, true, true, true}},
    {"OnlyTheRoot", "<Conf_Settings/>", kDefaults},
    {"OnlyEnableUpdate",
     "<Conf_Settings><lastinternet><enable_update>1</enable_update></lastinternet>"
     "</Conf_Settings>",
     {"", "192.168.2.205", "English", false, true, false, false}},
    // Flags are on only for exactly "1".
    {"FlagsNotExactlyOne",
     "<Conf_Settings><lastinternet><enable_internet> 1</enable_internet>"
     "<enable_update>true</enable_update><enable_jump_field_tables>1 "
     "</enable_jump_field_tables><Double_Click_Auto_Size>01</Double_Click_Auto_Size>"
     "</lastinternet></Conf_Settings>",
     kDefaults},
    // Each value by its own path: a missing one does not stop the others.
    {"MissingGroupsKeepTheRest",
     "<Conf_Settings><lastlang><language>Francais</language></lastlang>"
     "<lastinternet><Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet>"
     "</Conf_Settings>",
     {"", "192.168.2.205", "Francais", false, false, false, true}},
    {"ElementInTheWrongGroup",
     "<Conf_Settings><lastproj><ipaddress>10.9.9.9</ipaddress></lastproj></Conf_Settings>",
     kDefaults},
    // The root is the first element whatever its name; a declaration and indentation are
    // accepted.
    {"OtherRootNameWithDeclaration",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Settings>\r\n  <lastproj>\r\n"
     "    <projectname>Line 2</projectname>\r\n  </lastproj>\r\n</Settings>\r\n",
     {"Line 2", "192.168.2.205", "English", false, false, false, false}},
    // A present but empty element is an empty value, not the default.
    {"EmptyIpAddress",
     "<Conf_Settings><lastipadd><ipaddress></ipaddress></lastipadd></Conf_Settings>",
     {"", "", "English", false, false, false, false}},
    {"Utf8NameAndEscapes",
     "<Conf_Settings><lastproj><projectname>Anlage M\xC3\xBCller &amp; S\xC3\xB6hne"
     "</projectname></lastproj></Conf_Settings>",
     {"Anlage M\xC3\xBCller & S\xC3\xB6hne", "192.168.2.205", "English", false, false, false,
      false}},
};

class SettingsFileLoad : public ::testing::TestWithParam<LoadCase>
{
};

// Every stored value falls back to its own default; what a previous load left in memory
// never survives.
TEST_P(SettingsFileLoad, ReadsEachValueByItsOwnPath)
{
    const LoadCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Dizazuredo.xml"));
    if (c.content) {
        ASSERT_TRUE(writeFile(path, QByteArray(c.content)));
    }
    AppSettings settings = nonDefaultSettings();

    const Status status = loadSettingsFile(path, settings);

    ASSERT_TRUE(status.ok()) << status.error().message.toStdString();
    EXPECT_EQ(settings.configurationName, QString::fromUtf8(c.expected.name));
    EXPECT_EQ(settings.ipAddress, QString::fromUtf8(c.expected.ip));
    EXPECT_EQ(settings.language, QString::fromUtf8(c.expected.language));
    EXPECT_EQ(settings.enableInternet, c.expected.internet);
    EXPECT_EQ(settings.enableUpdate, c.expected.update);
    EXPECT_EQ(settings.enableJumpFieldTables, c.expected.jump);
    EXPECT_EQ(settings.doubleClickAutoSize, c.expected.autoSize);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFileLoad, ::testing::ValuesIn(kLoadCases),
                         [](const auto &info) { return std::string(info.param.caseName); });

// A damaged settings file: the defaults, an error naming the file, and the file untouched
// (the next close replaces it, but the load itself must not).
TEST(SettingsFile, UnparsableFileGivesDefaultsAndNamesTheFile)
{
    for (const QByteArray &content :
         {QByteArray("<Conf_Settings><lastproj><projectname>Plant1</lastproj>"), QByteArray(),
          QByteArray("\x00\x01garbage", 9), QByteArray("<!-- only a comment -->")}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Dizazuredo.xml"));
        ASSERT_TRUE(writeFile(path, content));
        AppSettings settings = nonDefaultSettings();

        const Status status = loadSettingsFile(path, settings);

        ASSERT_FALSE(status.ok()) << content.toStdString();
        EXPECT_TRUE(status.error().message.contains(QDir::toNativeSeparators(path)));
        EXPECT_EQ(settings.configurationName, QString());
        EXPECT_EQ(settings.ipAddress, QStringLiteral("192.168.2.205"));
        EXPECT_EQ(settings.language, QStringLiteral("English"));
        EXPECT_FALSE(settings.enableInternet || settings.enableUpdate ||
                     settings.enableJumpFieldTables || settings.doubleClickAutoSize);
        EXPECT_EQ(readFile(path), content);
    }
}

// Dizazuredo.xml as a pipe, a link to a device, or larger than any settings file: refused at
// once with the file's name and the reason, the defaults in force.
TEST(SettingsFile, SpecialOrHugeFileRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Dizazuredo.xml"));
    const struct
    {
        const char *name;
        std::function<bool()> make;
        const char *reason;
    } cases[] = {
        {"Pipe", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         "it is not a regular file"},
        {"LinkToDevZero", [&] { return QFile::link(QStringLiteral("/dev/zero"), path); },
         "it is not a regular file"},
        {"Huge",
         [&] {
             QFile file(path);
             return file.open(QIODevice::WriteOnly) && file.resize((qint64(1) << 20) + 1);
         },
         "it is larger than the 1048576 bytes such a file may hold"},
    };
    for (const auto &c : cases) {
        QFile::remove(path);
        ASSERT_TRUE(c.make()) << c.name;
        AppSettings settings = nonDefaultSettings();

        const Status status = loadSettingsFile(path, settings);

        ASSERT_FALSE(status.ok()) << c.name;
        EXPECT_EQ(status.error().message,
                  QStringLiteral("Cannot read %1: %2")
                      .arg(QDir::toNativeSeparators(path), QString::fromLatin1(c.reason)));
        EXPECT_EQ(settings.configurationName, QString()) << c.name;
    }
}

// The exact document, element by element in the fixed order, flags as "1"/"0".
TEST(SettingsFile, SaveWritesTheWholeTree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Dizazuredo.xml"));
    AppSettings settings;
    settings.configurationName = QStringLiteral("Plant <1> & M\u00fcller");
    settings.ipAddress = QStringLiteral("10.0.0.7");
    settings.language = QStringLiteral("Italiano");
    settings.enableInternet = true;
    settings.enableUpdate = false;
    settings.enableJumpFieldTables = true;
    settings.doubleClickAutoSize = false;

    ASSERT_TRUE(Save_Setting(path, settings).ok());

    EXPECT_EQ(readFile(path),
              QByteArray("<Conf_Settings>"
                         "<lastproj><projectname>Plant &lt;1&gt; &amp; M\xC3\xBCller"
                         "</projectname></lastproj>"
                         "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
                         "<lastlang><language>Italiano</language></lastlang>"
                         "<lastinternet>"
                         "<enable_internet>1</enable_internet>"
                         "<enable_update>0</enable_update>"
                         "<enable_jump_field_tables>1</enable_jump_field_tables>"
                         "<Double_Click_Auto_Size>0</Double_Click_Auto_Size>"
                         "</lastinternet>"
                         "</Conf_Settings>"));
    AppSettings again;
    ASSERT_TRUE(loadSettingsFile(path, again).ok());
    EXPECT_EQ(again, settings);
}

// After a run with no configuration open the name is an empty element, and the next start
// remembers no configuration. The old content is replaced, not merged.
TEST(SettingsFile, SaveWithoutConfigurationReplacesTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Dizazuredo.xml"));
    ASSERT_TRUE(writeFile(path, "<Conf_Settings><lastproj><projectname>Old</projectname>"
                                "</lastproj><unknown>kept?</unknown></Conf_Settings>"));

    ASSERT_TRUE(Save_Setting(path, AppSettings{}).ok());

    EXPECT_EQ(readFile(path),
              QByteArray("<Conf_Settings><lastproj><projectname/></lastproj>"
                         "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
                         "<lastlang><language>English</language></lastlang>"
                         "<lastinternet><enable_internet>0</enable_internet>"
                         "<enable_update>0</enable_update>"
                         "<enable_jump_field_tables>0</enable_jump_field_tables>"
                         "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet>"
                         "</Conf_Settings>"));
    AppSettings again = nonDefaultSettings();
    ASSERT_TRUE(loadSettingsFile(path, again).ok());
    EXPECT_EQ(again.configurationName, QString());
}

// A workspace where the file cannot be written: the failure names the file and nothing
// half-written stays behind.
TEST(SettingsFile, UnwritablePlaceIsAnError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missingFolder = dir.filePath(QStringLiteral("gone/Dizazuredo.xml"));
    const QString folderInTheWay = dir.filePath(QStringLiteral("Dizazuredo.xml"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Dizazuredo.xml")));

    for (const QString &path : {missingFolder, folderInTheWay}) {
        const Status status = Save_Setting(path, AppSettings{});

        ASSERT_FALSE(status.ok());
        EXPECT_TRUE(status.error().message.contains(QDir::toNativeSeparators(path)));
    }
    EXPECT_TRUE(QFileInfo(folderInTheWay).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Dizazuredo.xml")});
}

} // namespace
