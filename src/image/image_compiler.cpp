#include "image/image_compiler.h"

#include "base/atomic_file.h"
#include "common/xml_file.h"

// Qt
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

// standard
#include <algorithm>
#include <utility>

DocumentPaths ImageCompiler::pathsInProject(const QString &projectFolder)
{
    return Set_Files(projectFolder);
}

Result<DeviceImages> ImageCompiler::Compile_Image(const DocumentPaths &paths)
{
    // The compile is the documents' one reader here, and its loaders read every attribute of
    // the rows: they watch those for repeats instead of a walk of their own on reading.
    return Compile_Image(Project::readFiles(paths, ProjectXml::RepeatCheck::ByReader));
}

Result<DeviceImages> ImageCompiler::Compile_Image(const Project &project)
{
    // The loaders fill the counts and the MQTT record that the store steps lay out, and the
    // checksum covers everything the earlier steps put into the block: the order matters.
    Init_Parameter_Block();
    Init_CANopen_Tables();
    Init_MQTT_Config();
    if (Status status = Load_Settings(project); !status)
        return status.error();
    if (Status status = Load_CANopen_Tables(project); !status)
        return status.error();
    if (Status status = Load_MQTT_Topics(project); !status)
        return status.error();

    m_parameterLength = 0;
    m_tableLength = 0;
    // Each image is made as large as what is stored into it, no larger than the device's
    // area; a configuration too large for the area still meets the store step's refusal.
    m_parameterImage = QByteArray(qsizetype(BlockLayout::kSize), '\0');
    m_tableImage = QByteArray(
        qsizetype(std::min<qint64>(qint64(kCanopenAreaSize) + m_mqtt.size(), kTableImageSize)),
        '\0');
    for (int table = 0; table < 6; ++table)
        m_block.setTableAddress(table, kCanopenTables[table].deviceAddress);
    m_block.setMqttAddress(kMqttAddress);

    Result<quint32> tableLength = Store_CANopen_Tables(0);
    if (!tableLength)
        return tableLength.error();
    m_tableLength = *tableLength;
    tableLength = Store_MQTT_Config(m_tableLength);
    if (!tableLength)
        return tableLength.error();
    m_tableLength = *tableLength;
    Result<quint32> parameterLength = Store_Parameter_Block(0);
    if (!parameterLength)
        return parameterLength.error();
    m_parameterLength = *parameterLength;

    // The images are handed over, not copied; the next run makes new ones.
    m_parameterImage.truncate(m_parameterLength);
    m_tableImage.truncate(m_tableLength);
    return DeviceImages{std::exchange(m_parameterImage, QByteArray()),
                        std::exchange(m_tableImage, QByteArray())};
}

void ImageCompiler::Init_Parameter_Block()
{
    m_block.Init_Parameter_Block();
    m_parameterImage = QByteArray();
    m_parameterLength = 0;
}

void ImageCompiler::Init_CANopen_Tables()
{
    m_canopen.Init_CANopen_Tables();
    m_tableImage = QByteArray();
    m_tableLength = 0;
}

void ImageCompiler::Init_MQTT_Config()
{
    m_mqtt.Init_MQTT_Config();
}

Status ImageCompiler::Load_Settings(const Project &project)
{
    // Without a settings document the block and the MQTT record keep their reset state.
    const ProjectXml &settings = project.parGenXml;
    if (!settings.exists)
        return Status::success();
    if (!settings.parsed())
        return settings.error ? Status(placed(*settings.error, {ProjectFile::ParGen}))
                              : settings.status();
    const pugi::xml_node root = settings.root();
    const QString documentName = QDir::toNativeSeparators(settings.path);
    if (Status status = m_block.loadSettings(root, documentName); !status)
        return status;
    return m_mqtt.loadSettings(root, project.paths.certificates, documentName);
}

Status ImageCompiler::Load_CANopen_Tables(const Project &project)
{
    return m_canopen.Load_CANopen_Tables(project.sdoServerXml, project.sdoClientXml, project.pdoXml,
                                         m_block);
}

Status ImageCompiler::Load_MQTT_Topics(const Project &project)
{
    return m_mqtt.Load_MQTT_Topics(project.mqttSetTopicXml);
}

Result<quint32> ImageCompiler::Store_CANopen_Tables(quint32 position)
{
    return m_canopen.Store_CANopen_Tables(m_tableImage, position);
}

Result<quint32> ImageCompiler::Store_MQTT_Config(quint32 position)
{
    return m_mqtt.Store_MQTT_Config(m_tableImage, position, kMqttAddress);
}

Result<quint32> ImageCompiler::Store_Parameter_Block(quint32 position)
{
    return m_block.Store_Parameter_Block(m_parameterImage, position);
}

namespace {

QString imagePath(const QString &binFolder, const QString &name)
{
    return joinPath(binFolder, name);
}

QByteArray sha256Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// The record of one pair in the form of sha256sum, so that it can also be checked by hand:
// "<64 hex digits>  bank1.bin" and the same for bank2.bin, each line ended by LF.
QByteArray pairRecord(const DeviceImages &images)
{
    return sha256Hex(images.bank1) + "  bank1.bin\n" + sha256Hex(images.bank2) + "  bank2.bin\n";
}

} // namespace

QString ImageCompiler::pairRecordName()
{
    return QStringLiteral("images.sha256");
}

Status ImageCompiler::Write_Image_Files(const DeviceImages &images, const QString &binFolder)
{
    // A configuration folder made outside the program may have no bin folder; a link in its
    // place is never written through.
    if (Status folder = ensureRealFolder(binFolder); !folder)
        return folder;

    // Both images are complete on the disk before either replaces its old file, so a failure
    // up to here leaves the old pair untouched. Then bank2.bin, bank1.bin and last the record
    // of the pair are put in place: a run cut short in between leaves a pair that disagrees
    // with its record, and the update refuses it (checkImagePair).
    Result<PendingFile> bank1 =
        PendingFile::write(imagePath(binFolder, QStringLiteral("bank1.bin")), images.bank1);
    if (!bank1)
        return bank1.error();
    Result<PendingFile> bank2 =
        PendingFile::write(imagePath(binFolder, QStringLiteral("bank2.bin")), images.bank2);
    if (!bank2)
        return bank2.error();
    if (Status placed = bank2->commit(); !placed)
        return placed;
    if (Status placed = bank1->commit(); !placed)
        return placed;
    return writeFileAtomically(imagePath(binFolder, pairRecordName()), pairRecord(images));
}

Result<DeviceImages> ImageCompiler::readImagePair(const QString &binFolder)
{
    const QString recordPath = imagePath(binFolder, pairRecordName());
    const auto refused = [&recordPath](const QString &why) {
        return Error{QCoreApplication::translate(
                         "ImageCompiler", "The device images in %1 do not belong together (%2); "
                                          "compile the configuration again")
                         .arg(QDir::toNativeSeparators(QFileInfo(recordPath).absolutePath()), why)};
    };
    if (!QFileInfo::exists(recordPath) && !isSymbolicLinkEntry(recordPath))
        return refused(
            QCoreApplication::translate("ImageCompiler", "%1 is missing").arg(pairRecordName()));
    const Result<QByteArray> record = readRegularFile(recordPath, 1024);
    if (!record)
        return record.error();

    DeviceImages images;
    const struct
    {
        QString name;
        QByteArray *bytes;
    } files[2] = {{QStringLiteral("bank1.bin"), &images.bank1},
                  {QStringLiteral("bank2.bin"), &images.bank2}};
    for (const auto &[name, bytes] : files) {
        QByteArray recorded;
        for (const QByteArray &line : record->split('\n'))
            if (line.size() == 64 + 2 + name.size() && line.endsWith("  " + name.toLatin1()))
                recorded = line.first(64);
        if (recorded.isEmpty())
            return refused(QCoreApplication::translate("ImageCompiler", "%1 does not list %2")
                               .arg(pairRecordName(), name));
        const Result<QByteArray> image =
            readRegularFile(imagePath(binFolder, name), qint64(kTableImageSize));
        if (!image)
            return image.error();
        if (sha256Hex(*image) != recorded)
            return refused(QCoreApplication::translate(
                               "ImageCompiler", "%1 is not the file that the last compile wrote")
                               .arg(name));
        *bytes = std::move(*image);
    }
    return images;
}

Status ImageCompiler::checkImagePair(const QString &binFolder)
{
    const Result<DeviceImages> pair = readImagePair(binFolder);
    if (!pair)
        return pair.error();
    return Status::success();
}
