#include "image/image_compiler.h"

#include "common/xml_file.h"

// Qt
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

DocumentPaths ImageCompiler::pathsInProject(const QString &projectFolder)
{
    return Set_Files(projectFolder);
}

Result<DeviceImages> ImageCompiler::Compile_Image(const DocumentPaths &paths)
{
    return Compile_Image(Project::readFiles(paths));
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

    return DeviceImages{m_parameterImage.left(m_parameterLength), m_tableImage.left(m_tableLength)};
}

void ImageCompiler::Init_Parameter_Block()
{
    m_block.Init_Parameter_Block();
    m_parameterImage = QByteArray(kParameterImageSize, '\0');
    m_parameterLength = 0;
}

void ImageCompiler::Init_CANopen_Tables()
{
    m_canopen.Init_CANopen_Tables();
    m_tableImage = QByteArray(kTableImageSize, '\0');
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
        return settings.status();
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

Status ImageCompiler::Write_Image_Files(const DeviceImages &images, const QString &binFolder)
{
    const QString paths[2] = {joinPath(binFolder, QStringLiteral("bank1.bin")),
                              joinPath(binFolder, QStringLiteral("bank2.bin"))};
    const QByteArray *data[2] = {&images.bank1, &images.bank2};
    const auto failure = [](const QString &path, const QString &reason) {
        return Error{
            QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason)};
    };

    // Both images go to temporary files first; only when both are complete are they put in
    // place, bank1.bin first: a failed write leaves the old files as they were.
    QSaveFile files[2] = {QSaveFile(paths[0]), QSaveFile(paths[1])};
    for (int i = 0; i < 2; ++i) {
        if (!files[i].open(QIODevice::WriteOnly))
            return failure(paths[i], files[i].errorString());
        if (files[i].write(*data[i]) != data[i]->size())
            return failure(paths[i], files[i].errorString());
    }
    for (int i = 0; i < 2; ++i)
        if (!files[i].commit())
            return failure(paths[i], files[i].errorString());
    return Status::success();
}
