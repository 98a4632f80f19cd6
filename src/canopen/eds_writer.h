#pragma once

#include "base/result.h"
#include "common/project_xml.h"

// Qt
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

// One PDO of the PDO document as the data sheet declares it.
struct EdsPdo
{
    quint32 cobId = 0;
    int dimension = 8; // data bytes, 1 to 8

    friend bool operator==(const EdsPdo &, const EdsPdo &) = default;
};

// One sub-index of a manufacturer object: read-only when every row naming it is a row of the
// read table.
struct EdsSubEntry
{
    quint8 sub = 0;
    qint64 quantity = 0; // NByte: 1, 2, anything else is declared as 4 bytes
    bool readOnly = true;

    friend bool operator==(const EdsSubEntry &, const EdsSubEntry &) = default;
};

// One object of the SDO server tables with its sub-indices in ascending order.
struct EdsObject
{
    quint16 index = 0;
    QList<EdsSubEntry> subEntries;

    friend bool operator==(const EdsObject &, const EdsObject &) = default;
};

// Everything the data sheet is made of besides its fixed parts.
struct EdsInputs
{
    QList<EdsPdo> receive;
    QList<EdsPdo> transmit;
    QList<EdsObject> objects; // in order of first appearance, read table first

    friend bool operator==(const EdsInputs &, const EdsInputs &) = default;
};

namespace Eds {
// At most this many PDOs per direction: the PDO tables have 30 rows, and the data sheet has
// names for 30 application objects per direction.
constexpr int kMaxPdos = 30;
// The name the data sheet gives itself in its FileName line, whatever the file is called, and
// the name the main window proposes for it in the project folder.
inline QString fileName()
{
    return QStringLiteral("CANopen_MQTT.eds");
}
} // namespace Eds

// Reads the PDO document and the SDO server document of a configuration; a document that does
// not exist contributes nothing. A document that cannot be parsed, lacks a section or a value
// read here, holds a number the data sheet cannot express, or gives one sub-index two sizes
// gives an error naming the file and the fault.
Result<EdsInputs> collectEdsInputs(const QString &pdoDocument, const QString &sdoServerDocument);
// The same from the documents already read.
Result<EdsInputs> collectEdsInputs(const ProjectXml &pdoDocument,
                                   const ProjectXml &sdoServerDocument);

// "03-07-2025": month, day, year.
QString edsDateText(const QDate &date);
// "03:30PM": the 12-hour clock, midnight as 12 AM and noon as 12 PM.
QString edsTimeText(const QTime &time);

// The data sheet text: ASCII lines, each ended by CR LF, no byte-order mark; now gives the
// creation and modification date and time.
QByteArray edsFileBytes(const EdsInputs &inputs, const QDateTime &now);

// Writes the data sheet of the configuration in projectFolder to fileName, replacing any file
// of that name in one step. Nothing is written when the inputs cannot be read; the error names
// the file and the fault, as it does when fileName cannot be written.
Status Write_EDS_File(const QString &fileName, const QString &projectFolder, const QDateTime &now);
