// The project: the paths of its documents, and its five documents read once each, a damaged
// one leaving the others readable.

#include "base/atomic_file.h"
#include "image/image_compiler.h"
#include "project/project.h"

// Qt
#include <QDir>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>

namespace {

TEST(DocumentPaths, FixedNamesInTheProjectFolder)
{
    const DocumentPaths paths = Set_Files(QStringLiteral("/w/PROJECTS/Plant"));

    EXPECT_EQ(paths.parGen,
              QDir::toNativeSeparators(QStringLiteral("/w/PROJECTS/Plant/ParGen.xml")));
    EXPECT_EQ(paths.mqttSetTopic,
              QDir::toNativeSeparators(QStringLiteral("/w/PROJECTS/Plant/MQTT_Set_Topic.xml")));
    EXPECT_EQ(paths.pdo,
              QDir::toNativeSeparators(QStringLiteral("/w/PROJECTS/Plant/PDO_CANopen.xml")));
    EXPECT_EQ(paths.certificates,
              QDir::toNativeSeparators(QStringLiteral("/w/PROJECTS/Plant/Certificates")));
    EXPECT_EQ(Set_Files(QString()), DocumentPaths{});
}

// A damaged document is an error of its own; a missing one reads as its editor's empty
// document; the others are read as usual.
TEST(Project, EveryDocumentIsReadOnItsOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray damaged("<PDO_CANopen><Receive_PDO>");
    ASSERT_TRUE(writeFileAtomically(dir.filePath(QStringLiteral("PDO_CANopen.xml")), damaged).ok());
    SdoServerDocument server;
    server.read.setCell(1, SdoServerColumn::Index, QStringLiteral("0x2000"));
    ASSERT_TRUE(server.save(dir.filePath(QStringLiteral("SDO_Server_CANopen.xml"))).ok());

    const Project project = Project::load(dir.path());

    EXPECT_FALSE(project.exists(ProjectFile::ParGen));
    ASSERT_TRUE(project.parGen.readable());
    EXPECT_EQ(project.parGen.value->MQTT_ASync_Send_Time, QStringLiteral("10"));
    EXPECT_TRUE(project.exists(ProjectFile::Pdo));
    EXPECT_FALSE(project.pdo.readable());
    ASSERT_TRUE(project.loadError(ProjectFile::Pdo).has_value());
    EXPECT_TRUE(
        project.loadError(ProjectFile::Pdo)->message.contains(QLatin1String("PDO_CANopen.xml")));
    ASSERT_TRUE(project.sdoServer.readable());
    EXPECT_EQ(project.sdoServer.value->read.cell(1, SdoServerColumn::Index),
              QStringLiteral("0x2000"));
    EXPECT_EQ(Result<PdoDocument>(PdoDocument::load(project.paths.pdo)).error().message,
              project.loadError(ProjectFile::Pdo)->message);
}

// The compile from a project already read gives what the compile from the paths gives,
// the refusal of a damaged document included.
TEST(Project, CompileFromTheProjectEqualsCompileFromPaths)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SdoServerDocument server;
    server.read.setRowCells(1, {QStringLiteral("0x2000"),
                                QStringLiteral("0"),
                                QStringLiteral("2"),
                                QStringLiteral("4"),
                                QStringLiteral("5"),
                                {},
                                {},
                                {}});
    ASSERT_TRUE(server.save(dir.filePath(QStringLiteral("SDO_Server_CANopen.xml"))).ok());
    const DocumentPaths paths = Set_Files(dir.path());

    const Result<DeviceImages> fromPaths = ImageCompiler().Compile_Image(paths);
    const Result<DeviceImages> fromProject = ImageCompiler().Compile_Image(Project::load(paths));

    ASSERT_TRUE(fromPaths.ok() && fromProject.ok());
    EXPECT_EQ(fromProject->bank1, fromPaths->bank1);
    EXPECT_EQ(fromProject->bank2, fromPaths->bank2);

    ASSERT_TRUE(writeFileAtomically(paths.pdo, QByteArray("<PDO_CANopen>")).ok());
    const Result<DeviceImages> damaged = ImageCompiler().Compile_Image(Project::load(paths));
    ASSERT_FALSE(damaged.ok());
    EXPECT_EQ(damaged.error().message, ImageCompiler().Compile_Image(paths).error().message);
}

} // namespace
