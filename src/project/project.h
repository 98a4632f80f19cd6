#pragma once

#include "base/result.h"
#include "canopen/pdo_document.h"
#include "canopen/sdo_client_document.h"
#include "canopen/sdo_server_document.h"
#include "common/document_paths.h"
#include "common/project_xml.h"
#include "mqtt/mqtt_topic_document.h"
#include "settings/par_gen_document.h"

// Qt
#include <QString>

// standard
#include <optional>

// One document of a project as its editor sees it: the document (a missing file gives the
// document its editor starts from) or the reason it cannot be read.
template <typename Document> struct ProjectDocument
{
    bool exists = false;
    std::optional<Document> value;
    std::optional<Error> error;

    bool readable() const { return value.has_value(); }
};

// The five project documents (ProjectFile, beside Error) in the order the configurator's
// steps show them.
inline constexpr ProjectFile kProjectFiles[] = {ProjectFile::ParGen, ProjectFile::MqttSetTopic,
                                                ProjectFile::SdoServer, ProjectFile::SdoClient,
                                                ProjectFile::Pdo};
// "ParGen.xml", "MQTT_Set_Topic.xml", ...
QString projectFileName(ProjectFile file);

// A whole configuration: its folder, the paths of its documents and folders, and its five
// documents, each read once. Every document is read whatever happens to the others, so a
// damaged one leaves the rest usable. The compiler and the data sheet read the parsed files
// (xml), the checks and the editors the typed documents.
struct Project
{
    QString folder;
    DocumentPaths paths;

    ProjectXml parGenXml;
    ProjectXml mqttSetTopicXml;
    ProjectXml sdoServerXml;
    ProjectXml sdoClientXml;
    ProjectXml pdoXml;

    ProjectDocument<ParGenDocument> parGen;
    ProjectDocument<MqttTopicDocument> topics;
    ProjectDocument<SdoServerDocument> sdoServer;
    ProjectDocument<SdoClientDocument> sdoClient;
    ProjectDocument<PdoDocument> pdo;

    // Parses the five files at paths and nothing more (what the compile and the data sheet
    // need); the typed documents stay empty. With RepeatCheck::ByReader the four table
    // documents leave the check for repeated attributes to their one reader, the compile.
    static Project
    readFiles(const DocumentPaths &paths,
              ProjectXml::RepeatCheck tableRepeatCheck = ProjectXml::RepeatCheck::OnRead);
    // readFiles, then every typed document from its parsed file.
    static Project load(const DocumentPaths &paths);
    // load of the documents in projectFolder.
    static Project load(const QString &projectFolder);

    const ProjectXml &xml(ProjectFile file) const;
    // The path of a document, and whether it exists / can be read as its editor reads it.
    QString path(ProjectFile file) const;
    bool exists(ProjectFile file) const;
    std::optional<Error> loadError(ProjectFile file) const;
};
