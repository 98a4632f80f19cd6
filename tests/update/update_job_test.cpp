/*
 * Checks that makeUpdateJob and updateJobBytes produce the update job byte for byte, and that
 * Compile_XML_Parameter_New_Boot writes that job into a workspace directory. The expected bytes
 * are assembled from a hand-written head, per-option operations built by operation(), and a
 * closing tail. A parameterised suite runs every option with and without read-back. A fixture
 * holding a temporary directory checks that an earlier file is replaced and that a missing
 * directory is reported.
 */
#include "update/update_job.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>

namespace {

// Both roots are never created on disk; they only prefix the file names expected in operations,
// for example kMaster plus "/Sim52318.sim".
const QString kMaster = QStringLiteral("/ws/MASTER");
const QString kProject = QStringLiteral("/ws/PROJECTS/Plant");

// The job up to the operations, written out by hand, for the address 192.168.0.10.
const char kJobHead[] = "<Ethernet_Update>"
                        "<Version>1000</Version>"
                        "<Title>Varnex - QC52318 Ethernet Update</Title>"
                        "<IP_Address_Dev>192.168.0.10</IP_Address_Dev>"
                        "<Application_Port>10000</Application_Port>"
                        "<Boot_Port>2008</Boot_Port>"
                        "<Boot_Port_Sec>2007</Boot_Port_Sec>"
                        "<Address_Protection>0x07800</Address_Protection>"
                        "<Protections>"
                        "<Protection>0x1FC</Protection>"
                        "<Protection>0x578</Protection>"
                        "<Protection>0x579</Protection>"
                        "</Protections>"
                        "<Operations>";
// The expected job is head, operations and tail with nothing between them, so any added whitespace
// or declaration in the writer breaks every byte comparison.
const char kJobTail[] = "</Operations></Ethernet_Update>";

// One operation as written by hand; the placeholders are the columns that differ.
QByteArray operation(const char *file, const char *start, const char *bank, const char *readBack,
                     const char *writeCss, const char *goToApp)
{
    // The first literal is wrapped in QByteArray so the whole + chain concatenates byte arrays
    // instead of adding pointers; every column not passed in is the same in each operation.
    return QByteArray("<Operation>"
                      "<Ope_Protection_Enabled/>"
                      "<Ope_GoToBoot_Before>0</Ope_GoToBoot_Before>"
                      "<Ope_GoToApp_Before>0</Ope_GoToApp_Before>"
                      "<Ope_IP_Address/>"
                      "<Ope_Port>2008</Ope_Port>"
                      "<Ope_Port_Sec>2007</Ope_Port_Sec>"
                      "<Ope_Erase_Memory>0</Ope_Erase_Memory>"
                      "<Ope_FileName>") +
           file + "</Ope_FileName><Ope_Start_Address>" + start +
           "</Ope_Start_Address>"
           "<Ope_Memory_Type>0</Ope_Memory_Type>"
           "<Ope_Bank_Type>" +
           bank + "</Ope_Bank_Type><Ope_Read_Back>" + readBack + "</Ope_Read_Back><Ope_Write_CSS>" +
           writeCss +
           "</Ope_Write_CSS>"
           "<Ope_Address_CSS>0x07A00</Ope_Address_CSS>"
           "<Ope_Command_CSS>0x02</Ope_Command_CSS>"
           "<Ope_Write_Internal_Data>0</Ope_Write_Internal_Data>"
           "<Ope_WID_Address>0x07810</Ope_WID_Address>"
           "<Ope_WID_Command>0x02</Ope_WID_Command>"
           "<Ope_WID_Data>0x00, 0x00, 0x00, 0x01</Ope_WID_Data>"
           "<Ope_GoToApp_After>" +
           goToApp + "</Ope_GoToApp_After></Operation>";
}

// One row of the parameterised suite: name becomes the test name suffix and operations is the
// expected middle of the job.
struct JobCase
{
    const char *name;
    UpdateOption option;
    bool readBack;
    QByteArray operations;
};

// Firmware rows write the master .sim at 0x8000 with bank 1 and Write_CSS 1, configuration rows
// write bank1.bin and bank2.bin with bank 2 and Write_CSS 0, and readBack fills every
// Ope_Read_Back. Only the last operation has GoToApp_After 1: with FirmwareAndConfiguration that
// is bank2.bin, the third of three, and with Firmware alone it is the single .sim operation.
const JobCase kJobCases[] = {
    {"FirmwareAndConfiguration_ReadBack", UpdateOption::FirmwareAndConfiguration, true,
     operation("/ws/MASTER/Sim52318.sim", "0x8000", "1", "1", "1", "0") +
         operation("/ws/PROJECTS/Plant/bin/bank1.bin", "0x07000", "2", "1", "0", "0") +
         operation("/ws/PROJECTS/Plant/bin/bank2.bin", "0x80000", "2", "1", "0", "1")},
    {"FirmwareAndConfiguration_NoReadBack", UpdateOption::FirmwareAndConfiguration, false,
     operation("/ws/MASTER/Sim52318.sim", "0x8000", "1", "0", "1", "0") +
         operation("/ws/PROJECTS/Plant/bin/bank1.bin", "0x07000", "2", "0", "0", "0") +
         operation("/ws/PROJECTS/Plant/bin/bank2.bin", "0x80000", "2", "0", "0", "1")},
    {"Firmware_ReadBack", UpdateOption::Firmware, true,
     operation("/ws/MASTER/Sim52318.sim", "0x8000", "1", "1", "1", "1")},
    {"Firmware_NoReadBack", UpdateOption::Firmware, false,
     operation("/ws/MASTER/Sim52318.sim", "0x8000", "1", "0", "1", "1")},
    {"Configuration_ReadBack", UpdateOption::Configuration, true,
     operation("/ws/PROJECTS/Plant/bin/bank1.bin", "0x07000", "2", "1", "0", "0") +
         operation("/ws/PROJECTS/Plant/bin/bank2.bin", "0x80000", "2", "1", "0", "1")},
    {"Configuration_NoReadBack", UpdateOption::Configuration, false,
     operation("/ws/PROJECTS/Plant/bin/bank1.bin", "0x07000", "2", "0", "0", "0") +
         operation("/ws/PROJECTS/Plant/bin/bank2.bin", "0x80000", "2", "0", "0", "1")},
};

// Empty fixture that exists only so TEST_P can receive a JobCase parameter.
class UpdateJobBytes : public ::testing::TestWithParam<JobCase>
{
};

// The job lists the operations of the option, each with the read-back flag, and ends with
// the operation that sends the gateway back to its application.
TEST_P(UpdateJobBytes, MatchesTheJobFormat)
{
    const JobCase &c = GetParam();
    const UpdateJob job =
        makeUpdateJob(QStringLiteral("192.168.0.10"), c.option, c.readBack, kMaster, kProject);

    // Compares the whole document, so operation order and every flag column are checked together.
    EXPECT_EQ(updateJobBytes(job), QByteArray(kJobHead) + c.operations + kJobTail);
}

// The generator uses each case's name, so names must stay unique and use only letters, digits and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Options, UpdateJobBytes, ::testing::ValuesIn(kJobCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The address fields go into the job as typed, leading zeros and all.
TEST(UpdateJob, AddressAsTyped)
{
    const UpdateJob job = makeUpdateJob(QStringLiteral("192.168.000.010"), UpdateOption::Firmware,
                                        true, kMaster, kProject);

    // Only the address field is checked; the rest of the job is covered by the parameterised
    // suite.
    EXPECT_TRUE(updateJobBytes(job).contains("<IP_Address_Dev>192.168.000.010</IP_Address_Dev>"));
}

class UpdateJobFile : public ::testing::Test
{
protected:
    // Stops the test early if the temporary directory could not be created, so later failures are
    // not blamed on the writer.
    void SetUp() override { ASSERT_TRUE(workspace.isValid()); }

    QString jobPath() const { return workspace.filePath(QStringLiteral("Ethernet_Update.xml")); }

    QTemporaryDir workspace;
    UpdateJob job = makeUpdateJob(QStringLiteral("192.168.0.10"), UpdateOption::Firmware, true,
                                  kMaster, kProject);
};

// The job is written into the workspace and replaces an earlier one completely.
TEST_F(UpdateJobFile, ReplacesTheEarlierJob)
{
    QFile old(jobPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // 10000 bytes is far longer than the new job, so if the writer did not truncate, trailing 'x'
    // bytes would remain and the comparison below would fail.
    old.write(QByteArray(10000, 'x'));
    old.close();

    ASSERT_TRUE(Compile_XML_Parameter_New_Boot(job, workspace.path()).ok());

    QFile written(jobPath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(),
              QByteArray(kJobHead) +
                  operation("/ws/MASTER/Sim52318.sim", "0x8000", "1", "1", "1", "1") + kJobTail);
    // Requires the directory to hold only the job, so no temporary or backup file may be left
    // beside it.
    EXPECT_EQ(QDir(workspace.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("Ethernet_Update.xml")});
}

// A workspace that cannot be written is reported with the file's name.
TEST_F(UpdateJobFile, MissingWorkspace_Reported)
{
    // The path lies under the temporary directory but is never created, so writing into it must
    // fail.
    const QString missing = workspace.filePath(QStringLiteral("gone"));

    const Status status = Compile_XML_Parameter_New_Boot(job, missing);

    ASSERT_FALSE(status.ok());
    // The message must include the job's file name so the user can tell which write failed.
    EXPECT_TRUE(status.error().message.contains(QStringLiteral("Ethernet_Update.xml")));
}

} // namespace
