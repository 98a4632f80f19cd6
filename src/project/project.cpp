#include "project/project.h"

// Qt
#include <QFileInfo>

namespace {

template <typename Document> ProjectDocument<Document> typedDocument(const ProjectXml &xml)
{
    ProjectDocument<Document> document;
    document.exists = xml.exists;
    Result<Document> loaded = Document::load(xml);
    if (loaded)
        document.value = std::move(*loaded);
    else
        document.error = loaded.error();
    return document;
}

} // namespace

QString projectFileName(ProjectFile file)
{
    switch (file) {
    case ProjectFile::ParGen:
        return QStringLiteral("ParGen.xml");
    case ProjectFile::MqttSetTopic:
        return QStringLiteral("MQTT_Set_Topic.xml");
    case ProjectFile::SdoServer:
        return QStringLiteral("SDO_Server_CANopen.xml");
    case ProjectFile::SdoClient:
        return QStringLiteral("SDO_Client_CANopen.xml");
    case ProjectFile::Pdo:
        return QStringLiteral("PDO_CANopen.xml");
    }
    return QString();
}

Project Project::readFiles(const DocumentPaths &paths, ProjectXml::RepeatCheck tableRepeatCheck)
{
    Project project;
    project.paths = paths;
    if (!paths.parGen.isEmpty())
        project.folder = QFileInfo(paths.parGen).path();
    project.parGenXml = ProjectXml::read(paths.parGen);
    project.mqttSetTopicXml =
        ProjectXml::read(paths.mqttSetTopic, kDocumentParseOptions, tableRepeatCheck);
    project.sdoServerXml =
        ProjectXml::read(paths.sdoServer, kDocumentParseOptions, tableRepeatCheck);
    project.sdoClientXml =
        ProjectXml::read(paths.sdoClient, kDocumentParseOptions, tableRepeatCheck);
    project.pdoXml = ProjectXml::read(paths.pdo, kDocumentParseOptions, tableRepeatCheck);
    return project;
}

Project Project::load(const DocumentPaths &paths)
{
    Project project = readFiles(paths);
    // The settings document keeps a text of blanks only as typed, which needs a parse of its
    // own; it is small.
    project.parGen.exists = project.parGenXml.exists;
    Result<ParGenDocument> parGen = ParGenDocument::load(paths.parGen);
    if (parGen)
        project.parGen.value = std::move(*parGen);
    else
        project.parGen.error = parGen.error();
    project.topics = typedDocument<MqttTopicDocument>(project.mqttSetTopicXml);
    project.sdoServer = typedDocument<SdoServerDocument>(project.sdoServerXml);
    project.sdoClient = typedDocument<SdoClientDocument>(project.sdoClientXml);
    project.pdo = typedDocument<PdoDocument>(project.pdoXml);
    return project;
}

Project Project::load(const QString &projectFolder)
{
    Project project = load(Set_Files(projectFolder));
    project.folder = projectFolder;
    return project;
}

const ProjectXml &Project::xml(ProjectFile file) const
{
    switch (file) {
    case ProjectFile::ParGen:
        return parGenXml;
    case ProjectFile::MqttSetTopic:
        return mqttSetTopicXml;
    case ProjectFile::SdoServer:
        return sdoServerXml;
    case ProjectFile::SdoClient:
        return sdoClientXml;
    case ProjectFile::Pdo:
        break;
    }
    return pdoXml;
}

QString Project::path(ProjectFile file) const
{
    return xml(file).path;
}

bool Project::exists(ProjectFile file) const
{
    return xml(file).exists;
}

std::optional<Error> Project::loadError(ProjectFile file) const
{
    switch (file) {
    case ProjectFile::ParGen:
        return parGen.error;
    case ProjectFile::MqttSetTopic:
        return topics.error;
    case ProjectFile::SdoServer:
        return sdoServer.error;
    case ProjectFile::SdoClient:
        return sdoClient.error;
    case ProjectFile::Pdo:
        break;
    }
    return pdo.error;
}
