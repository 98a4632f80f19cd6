#include "base/atomic_file.h"
#include "canopen/device_links.h"
#include "check/project_check.h"
#include "common/document_paths.h"
#include "lang/string_table.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A device with one read-only value, one read-write value and a transmit PDO mapping the
// read-write value.
const QByteArray kDevice = "[DeviceInfo]\nProductName=Valve\n"
                           "[1000]\nParameterName=Device type\nDataType=0x0007\nAccessType=ro\n"
                           "[2000]\nParameterName=Speed\nDataType=0x0006\nAccessType=rw\n"
                           "PDOMapping=1\n"
                           "[1800]\nParameterName=TPDO1\nObjectType=0x9\nSubNumber=2\n"
                           "[1800sub0]\nParameterName=entries\nDataType=0x0005\nAccessType=ro\n"
                           "DefaultValue=1\n"
                           "[1800sub1]\nParameterName=COB-ID\nDataType=0x0007\nAccessType=rw\n"
                           "DefaultValue=$NODEID+0x180\n"
                           "[1A00]\nParameterName=TPDO1 mapping\nObjectType=0x9\nSubNumber=2\n"
                           "[1A00sub0]\nParameterName=entries\nDataType=0x0005\nAccessType=rw\n"
                           "DefaultValue=1\n"
                           "[1A00sub1]\nParameterName=map 1\nDataType=0x0007\nAccessType=rw\n"
                           "DefaultValue=0x20000010\n";

// The rows picked from it: the read-only value read, the read-write one written, the PDO
// received, node 5.
const QByteArray kSdoClient =
    "<SDO_Client_CANopen><SDO_Read><row Device_ID=\"5\" Index=\"0x1000\" SubIndex=\"0\" "
    "NByte=\"4\" Poll_Time=\"1000\" Address_B1=\"0\" Address_B2=\"1\" Address_B3=\"2\" "
    "Address_B4=\"3\" Mnemonic=\"\"/></SDO_Read><SDO_Write><row Device_ID=\"9\" "
    "Index=\"0x1000\" SubIndex=\"0\" NByte=\"4\" Poll_Time=\"1000\" On_Change=\"N\" "
    "Address_B1=\"0\" Address_B2=\"1\" Address_B3=\"2\" Address_B4=\"3\" Mnemonic=\"\"/><row "
    "Device_ID=\"5\" Index=\"0x2000\" SubIndex=\"0\" NByte=\"2\" Poll_Time=\"1000\" "
    "On_Change=\"N\" Address_B1=\"4\" Address_B2=\"5\" Address_B3=\"\" Address_B4=\"\" "
    "Mnemonic=\"\"/></SDO_Write></SDO_Client_CANopen>";
const QByteArray kPdo =
    "<PDO_CANopen><Receive_PDO><row COB-ID=\"0x185\" Dimension=\"2\" Address_B1=\"10\" "
    "Address_B2=\"11\" Address_B3=\"\" Address_B4=\"\" Address_B5=\"\" Address_B6=\"\" "
    "Address_B7=\"\" Address_B8=\"\" TimeOut=\"0\" Mnemonic=\"\"/></Receive_PDO>"
    "<Transmit_PDO/></PDO_CANopen>";

const QList<DeviceLink> kLinks = {
    {LinkTable::SdoRead, 1, QStringLiteral("valve.eds"), 5, 0x1000, 0, 4, QStringLiteral("ro")},
    {LinkTable::SdoWrite, 2, QStringLiteral("valve.eds"), 5, 0x2000, 0, 2, QStringLiteral("rw")},
    {LinkTable::PdoReceive, 1, QStringLiteral("valve.eds"), 5, 0, 0, 0, QString(), 1, 0x185, 2},
};

struct LinkCase
{
    const char *name;
    std::function<void(QByteArray &device, QByteArray &links)> change;
    DataTable table; // of the warning
    int row;
    const char *sentence; // nothing: no warning
};

const LinkCase kCases[] = {
    {"Unchanged", [](QByteArray &, QByteArray &) {}, DataTable::SdoClientRead, 0, nullptr},
    {"ObjectGone",
     [](QByteArray &device, QByteArray &) {
         device.replace("[2000]\nParameterName=Speed", "[2001]\nParameterName=Speed");
     },
     DataTable::SdoClientWrite, 2, "valve.eds object 0x2000:00 is no longer in its device file."},
    {"SizeChanged",
     [](QByteArray &device, QByteArray &) {
         device.replace("Speed\nDataType=0x0006", "Speed\nDataType=0x0007");
     },
     DataTable::SdoClientWrite, 2,
     "valve.eds object 0x2000:00 is now 4 bytes in its device file; it was 2 when picked."},
    {"AccessNowReadOnly",
     [](QByteArray &device, QByteArray &) {
         device.replace("Speed\nDataType=0x0006\nAccessType=rw", "Speed\nDataType=0x0006\n"
                                                                 "AccessType=ro");
     },
     DataTable::SdoClientWrite, 2,
     "valve.eds object 0x2000:00 is now read-only (ro) in its device file: the row cannot "
     "write it."},
    {"PdoCobIdChanged",
     [](QByteArray &device, QByteArray &) { device.replace("$NODEID+0x180", "$NODEID+0x280"); },
     DataTable::PdoReceive, 1,
     "The COB-ID of valve.eds transmit PDO 1 for node 5 is now 0x285 in its device file; it was "
     "0x185 when picked."},
    {"DeviceFileMissing",
     [](QByteArray &, QByteArray &links) { links.replace("valve.eds", "pump.eds"); },
     DataTable::SdoClientRead, 1,
     "The device file pump.eds of this row is missing from the device library."},
};

class DeviceLinkCheck : public ::testing::TestWithParam<LinkCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_workspace.isValid());
        m_project = joinPath(m_workspace.path(), QStringLiteral("PROJECTS/Plant"));
        ASSERT_TRUE(QDir().mkpath(m_project));
        ASSERT_TRUE(QDir().mkpath(library()));
    }
    QString library() const { return joinPath(m_workspace.path(), QStringLiteral("LIBRARY")); }
    void write(const QString &folder, const char *name, const QByteArray &bytes)
    {
        ASSERT_TRUE(writeFileAtomically(joinPath(folder, QString::fromLatin1(name)), bytes).ok());
    }
    QList<Finding> warnings()
    {
        QList<Finding> found;
        for (const Finding &finding : checkProject(Project::load(m_project), StringTable()))
            if (finding.severity == FindingSeverity::Warning)
                found.append(finding);
        return found;
    }

    QTemporaryDir m_workspace;
    QString m_project;
};

TEST_P(DeviceLinkCheck, WarnsAtTheRowThatNoLongerMatches)
{
    QByteArray device = kDevice;
    QByteArray links = deviceLinksXml(kLinks);
    GetParam().change(device, links);
    write(library(), "valve.eds", device);
    write(m_project, "devices.xml", links);
    write(m_project, "SDO_Client_CANopen.xml", kSdoClient);
    write(m_project, "PDO_CANopen.xml", kPdo);

    QList<Finding> found;
    for (const Finding &finding : warnings())
        if (finding.sentence.contains(QStringLiteral("device file")))
            found.append(finding);
    if (!GetParam().sentence) {
        EXPECT_TRUE(found.isEmpty()) << qPrintable(found.value(0).sentence);
        return;
    }
    ASSERT_EQ(found.size(), GetParam().table == DataTable::SdoClientRead ? 3 : 1)
        << qPrintable(found.value(0).sentence);
    EXPECT_EQ(found[0].sentence, QString::fromUtf8(GetParam().sentence));
    EXPECT_EQ(found[0].table, GetParam().table);
    EXPECT_EQ(found[0].row, GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(Rules, DeviceLinkCheck, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

class DeviceLinkFiles : public DeviceLinkCheck
{
};

// A row changed by hand since it was picked stands for no link and draws no warning; a damaged
// devices.xml is one warning naming it, and the rest of the check runs.
TEST_F(DeviceLinkFiles, EditedRowsAndDamagedFile)
{
    QByteArray device = kDevice;
    device.replace("[2000]", "[2001]");
    write(library(), "valve.eds", device);
    QByteArray client = kSdoClient;
    client.replace("Index=\"0x2000\"", "Index=\"0x2002\"");
    write(m_project, "SDO_Client_CANopen.xml", client);
    write(m_project, "devices.xml", deviceLinksXml(kLinks));
    for (const Finding &finding : warnings())
        EXPECT_FALSE(finding.sentence.contains(QStringLiteral("device file")))
            << qPrintable(finding.sentence);

    write(m_project, "devices.xml", "<Devices><link table=");
    const QList<Finding> found = warnings();
    const auto damaged = std::find_if(found.cbegin(), found.cend(), [](const Finding &f) {
        return f.sentence.contains(QStringLiteral("devices.xml"));
    });
    ASSERT_NE(damaged, found.cend());
    EXPECT_FALSE(damaged->table.has_value());
}

} // namespace
