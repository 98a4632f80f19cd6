#include "common/document_paths.h"

// Qt
#include <QDir>
#include <QFileInfo>

QString joinPath(const QString &folder, const QString &name)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(name));
}

DocumentPaths Set_Files(const QString &projectFolder)
{
    DocumentPaths documents;
    if (projectFolder.isEmpty())
        return documents;
    documents.parGen = joinPath(projectFolder, QStringLiteral("ParGen.xml"));
    documents.mqttSetTopic = joinPath(projectFolder, QStringLiteral("MQTT_Set_Topic.xml"));
    documents.sdoServer = joinPath(projectFolder, QStringLiteral("SDO_Server_CANopen.xml"));
    documents.sdoClient = joinPath(projectFolder, QStringLiteral("SDO_Client_CANopen.xml"));
    documents.pdo = joinPath(projectFolder, QStringLiteral("PDO_CANopen.xml"));
    documents.binFolder = joinPath(projectFolder, QStringLiteral("bin"));
    documents.certificates = joinPath(projectFolder, QStringLiteral("Certificates"));
    return documents;
}

namespace {

bool samePath(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

// path as the file system resolves it: a link at path itself followed when it leads to a file
// that is there; otherwise its folder resolved and its name kept.
QStringList resolvedForms(const QString &path)
{
    QStringList forms;
    const QFileInfo info(QDir::cleanPath(path));
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty())
        forms.append(QDir(folder).filePath(info.fileName()));
    if (const QString target = info.canonicalFilePath(); !target.isEmpty())
        forms.append(target);
    return forms;
}

} // namespace

QString projectFileAt(const QString &projectFolder, const QString &path)
{
    const QString project = QFileInfo(projectFolder).canonicalFilePath();
    if (project.isEmpty())
        return QString();
    const DocumentPaths owned = Set_Files(project);
    const QString documents[] = {owned.parGen, owned.mqttSetTopic, owned.sdoServer, owned.sdoClient,
                                 owned.pdo};
    const QString folders[] = {owned.binFolder, owned.certificates};
    for (const QString &form : resolvedForms(path)) {
        const QFileInfo file(form);
        for (const QString &document : documents)
            if (samePath(form, QDir::fromNativeSeparators(document)))
                return QFileInfo(document).fileName();
        for (const QString &folder : folders) {
            const QString plain = QDir::fromNativeSeparators(folder);
            const QString resolved = QFileInfo(plain).canonicalFilePath();
            if (samePath(file.absolutePath(), plain) ||
                (!resolved.isEmpty() && samePath(file.absolutePath(), resolved)))
                return QFileInfo(plain).fileName() + QLatin1Char('/') + file.fileName();
        }
    }
    return QString();
}
