#include "base/atomic_file.h"
#include "canopen/device_library.h"
#include "canopen/device_links.h"
#include "common/document_paths.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>

namespace {

const QString kSamples = QStringLiteral(DIZ_EDS_SAMPLES_DIR);

QString sample(const char *name)
{
    return joinPath(kSamples, QString::fromLatin1(name));
}

class Library : public ::testing::Test
{
protected:
    QString library() const { return joinPath(m_dir.path(), QStringLiteral("LIBRARY")); }
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = joinPath(m_dir.path(), name);
        EXPECT_TRUE(writeFileAtomically(path, bytes).ok());
        return path;
    }
    QTemporaryDir m_dir;
};

const QByteArray kSmallDevice = "[DeviceInfo]\nProductName=Small Valve\nVendorName=Acme\n"
                                "[1000]\nParameterName=Device type\nDataType=0x0007\n"
                                "AccessType=ro\n";

TEST_F(Library, AddsListsAndRemoves)
{
    // The folder is made by the first file added.
    ASSERT_TRUE(listLibrary(library()).isEmpty());
    const auto added = addToLibrary(library(), sample("python-canopen-sample.eds"));
    ASSERT_TRUE(std::holds_alternative<QString>(added));
    const auto small = addToLibrary(library(), write(QStringLiteral("valve.EDS"), kSmallDevice));
    ASSERT_TRUE(std::holds_alternative<QString>(small));

    const QList<LibraryEntry> entries = listLibrary(library());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].fileName, QStringLiteral("python-canopen-sample.eds"));
    EXPECT_TRUE(entries[0].usable());
    EXPECT_EQ(entries[0].objectCount, 40);
    // The sample's deliberate gaps are read over and counted, not a reason to refuse it.
    EXPECT_GT(entries[0].readProblems, 0);
    EXPECT_EQ(entries[1].deviceName, QStringLiteral("Small Valve"));
    EXPECT_EQ(entries[1].vendorName, QStringLiteral("Acme"));
    // The copy holds the bytes of the file.
    QFile copy(joinPath(library(), QStringLiteral("valve.EDS")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), kSmallDevice);

    ASSERT_TRUE(removeFromLibrary(library(), QStringLiteral("valve.EDS")).ok());
    EXPECT_EQ(listLibrary(library()).size(), 1);
    // Only plain names of the library are taken out.
    EXPECT_FALSE(removeFromLibrary(library(), QStringLiteral("../valve.EDS")).ok());
    EXPECT_FALSE(removeFromLibrary(library(), QStringLiteral("valve.EDS")).ok());
}

TEST_F(Library, NameClashIsRefusedUntilReplaceIsAsked)
{
    const QString first = write(QStringLiteral("dev.eds"), kSmallDevice);
    ASSERT_TRUE(std::holds_alternative<QString>(addToLibrary(library(), first)));
    QByteArray other = kSmallDevice;
    other.replace("Small Valve", "Big Valve");
    QDir(m_dir.path()).mkdir(QStringLiteral("b"));
    const QString second = write(QStringLiteral("b/dev.eds"), other);

    const auto clash = addToLibrary(library(), second);
    ASSERT_TRUE(std::holds_alternative<LibraryAddError>(clash));
    EXPECT_EQ(std::get<LibraryAddError>(clash).kind, LibraryAddFailure::Exists);
    EXPECT_EQ(listLibrary(library()).constFirst().deviceName, QStringLiteral("Small Valve"));

    ASSERT_TRUE(std::holds_alternative<QString>(addToLibrary(library(), second, true)));
    EXPECT_EQ(listLibrary(library()).constFirst().deviceName, QStringLiteral("Big Valve"));
}

// A file the reader cannot use is refused with its file, line and key, and nothing is copied;
// a damaged file put into the folder by hand is listed with its problem.
TEST_F(Library, UnusableFilesAreRefusedAndDamagedOnesListed)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *expected; // part of the message
    } cases[] = {
        {"nothing.eds", "just text, no section\n", "nothing.eds"},
        // Objects listed but never declared: the message names the line and the key.
        {"listed.eds", "[MandatoryObjects]\nSupportedObjects=1\n1=0x1000\n",
         "listed.eds: line 3: [MandatoryObjects] 1: "},
        {"noobject.eds", "[FileInfo]\nFileName=x\n", "declares no object"},
        {"notes.txt", "[1000]\nParameterName=A\nDataType=7\nAccessType=ro\n", ".eds and .dcf"},
    };
    for (const auto &c : cases) {
        const auto added = addToLibrary(library(), write(QString::fromLatin1(c.name), c.bytes));
        ASSERT_TRUE(std::holds_alternative<LibraryAddError>(added))
            << c.name << " " << qPrintable(listLibrary(library()).value(0).deviceName);
        const LibraryAddError &error = std::get<LibraryAddError>(added);
        EXPECT_EQ(error.kind, LibraryAddFailure::Unusable) << c.name;
        EXPECT_TRUE(error.message.contains(QString::fromLatin1(c.expected)))
            << c.name << ": " << qPrintable(error.message);
    }
    EXPECT_TRUE(listLibrary(library()).isEmpty());

    ASSERT_TRUE(QDir().mkpath(library()));
    ASSERT_TRUE(writeFileAtomically(joinPath(library(), QStringLiteral("broken.dcf")),
                                    QByteArray("\xff\xfe\x00garbage", 10))
                    .ok());
    ASSERT_TRUE(QDir(library()).mkdir(QStringLiteral("folder.eds")));
    const QList<LibraryEntry> entries = listLibrary(library());
    ASSERT_EQ(entries.size(), 1); // the folder is no file of the library
    EXPECT_FALSE(entries[0].usable());
    EXPECT_TRUE(entries[0].problem.contains(QStringLiteral("broken.dcf")))
        << qPrintable(entries[0].problem);
}

// ---- devices.xml ----

TEST_F(Library, LinksGoThroughDevicesXml)
{
    const QList<DeviceLink> links = {
        {LinkTable::SdoRead, 3, QStringLiteral("motor.eds"), 5, 0x6041, 0, 2, QStringLiteral("ro")},
        {LinkTable::PdoReceive, 1, QStringLiteral("motor.eds"), 5, 0, 0, 0, QString(), 1, 0x185, 2},
    };
    const QString path = write(QStringLiteral("devices.xml"), deviceLinksXml(links));
    const DeviceLinksFile read = readDeviceLinks(path);
    EXPECT_TRUE(read.problems.isEmpty()) << qPrintable(read.problems.join('\n'));
    EXPECT_EQ(read.links, links);
    // The values as written by hand: no declaration, the root first.
    EXPECT_TRUE(deviceLinksXml(links).startsWith("<Devices><!--SW_VERSION = 1.001--><link "
                                                 "table=\"SDO_Read\" row=\"3\" file=\"motor.eds\" "
                                                 "node=\"5\" index=\"0x6041\" subindex=\"0x00\" "
                                                 "size=\"2\" access=\"ro\"/>"));
}

TEST_F(Library, DamagedDevicesXmlIsReadAroundAndNamed)
{
    const struct
    {
        const char *what;
        QByteArray bytes;
        int links;
    } cases[] = {
        {"not XML", "<Devices><link", 0},
        {"bad entries",
         "<Devices><link table=\"SDO_Read\" row=\"1\" file=\"a.eds\" node=\"5\" index=\"0x1000\" "
         "subindex=\"0\" size=\"4\" access=\"ro\"/>"
         "<link table=\"Elsewhere\" row=\"1\" file=\"a.eds\" node=\"5\"/>"
         "<link table=\"SDO_Read\" row=\"2\" file=\"../a.eds\" node=\"5\" index=\"1\" "
         "subindex=\"0\" size=\"4\"/>"
         "<link table=\"Receive_PDO\" row=\"1\" file=\"a.eds\" node=\"200\" pdo=\"1\" "
         "cobid=\"0x185\" dimension=\"2\"/></Devices>",
         1},
    };
    for (const auto &c : cases) {
        const QString path = write(QStringLiteral("devices.xml"), c.bytes);
        const DeviceLinksFile read = readDeviceLinks(path);
        EXPECT_EQ(read.links.size(), c.links) << c.what;
        ASSERT_FALSE(read.problems.isEmpty()) << c.what;
        for (const QString &problem : read.problems)
            EXPECT_TRUE(problem.contains(QStringLiteral("devices.xml"))) << qPrintable(problem);
    }
    EXPECT_EQ(readDeviceLinks(joinPath(m_dir.path(), QStringLiteral("none.xml"))).problems.size(),
              0);
}

// ---- picking ----

TEST(DevicePicking, UnpickableValuesSayWhy)
{
    const auto value = [](int size, EdsAccess access, quint16 type = 7) {
        EdsDeviceSubObject v;
        v.size = size;
        v.access = access;
        v.dataType = type;
        return v;
    };
    const struct
    {
        EdsDeviceSubObject value;
        bool write;
        const char *reason; // empty: pickable
    } cases[] = {
        {value(4, EdsAccess::ReadOnly), false, ""},
        {value(2, EdsAccess::ReadWrite), true, ""},
        {value(1, EdsAccess::Const), false, ""},
        {value(4, EdsAccess::ReadOnly), true, "read-only (ro)"},
        {value(4, EdsAccess::Const), true, "read-only (const)"},
        {value(2, EdsAccess::WriteOnly), false, "write-only (wo)"},
        {value(8, EdsAccess::ReadWrite, 0x15), false, "8 bytes"},
        {value(3, EdsAccess::ReadWrite, 0x16), true, "3 bytes"},
        {value(0, EdsAccess::ReadWrite, 9), false, "VISIBLE_STRING has no fixed size"},
    };
    for (const auto &c : cases) {
        const QString reason = sdoUnpickableReason(c.value, c.write);
        if (*c.reason == 0)
            EXPECT_TRUE(reason.isEmpty()) << qPrintable(reason);
        else
            EXPECT_TRUE(reason.contains(QString::fromLatin1(c.reason))) << qPrintable(reason);
    }
}

TEST(DevicePicking, ValuesTakeTheNextFreeRuns)
{
    UsedBytes used;
    used.set(0);
    used.set(1);
    used.set(5);
    EXPECT_EQ(nextFreeRun(used, 1), 2);
    EXPECT_EQ(nextFreeRun(used, 4), 6);
    EXPECT_EQ(nextFreeRun(used, 2, 4), 6);
    const QList<QList<int>> placed = placeValues(used, {2, 4, 1}, 0);
    // One after the other: the gap at 4 stays behind the first value.
    EXPECT_EQ(placed, (QList<QList<int>>{{2, 3}, {6, 7, 8, 9}, {10}}));
    // Past the end of the area nothing is left.
    UsedBytes full;
    full.set();
    full.reset(kDataArraySize - 1);
    EXPECT_EQ(placeValues(full, {1, 2}, 0), (QList<QList<int>>{{kDataArraySize - 1}, {}}));
}

} // namespace
