#pragma once

#include "base/result.h"

// Qt
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// standard
#include <optional>

// What differs between two configurations, as data: configuration A is the one compared
// from ("before"), B the one compared with ("after"). The CLI's diff and the "Compare with..."
// window both show this value; neither compares anything itself.

// A setting of ParGen.xml (or the option of MQTT_Set_Topic.xml) whose value differs. A secret
// (a password or a key password) carries no value at all: only that it changed.
struct SettingChange
{
    ProjectFile document = ProjectFile::ParGen;
    QString name; // the element: "MQTT_Server_URL", "Option_Allow_CR_LF"
    bool secret = false;
    QString before; // empty for a secret
    QString after;  // empty for a secret

    friend bool operator==(const SettingChange &, const SettingChange &) = default;
};

// One cell of a row whose text differs, by the attribute it is stored under.
struct CellChange
{
    QString attribute;
    QString before;
    QString after;

    friend bool operator==(const CellChange &, const CellChange &) = default;
};

enum class RowChangeKind
{
    Added,   // only in B
    Removed, // only in A
    Changed, // in both at its place, cells differ
    Moved,   // in both, out of its order among the other rows (cells may differ too)
};

// A row of a table, matched between A and B by its key (the topic; index and sub-index;
// node, index and sub-index; the COB-ID). A row whose row number changed only because rows
// were added or removed before it is not a move; a row that left its order is.
struct RowChange
{
    RowChangeKind kind = RowChangeKind::Changed;
    QString key;       // "Topic=plant/out/1", "Index=0x2000, SubIndex=1"
    int rowBefore = 0; // its row in A from 1, 0 when only in B
    int rowAfter = 0;  // its row in B from 1, 0 when only in A
    QList<CellChange> cells;

    friend bool operator==(const RowChange &, const RowChange &) = default;
};

// The rows of one table that differ, in the order of the rows of B, then the removed ones in
// the order of A.
struct TableChanges
{
    ProjectFile document = ProjectFile::MqttSetTopic;
    int table = 0;   // the document's first (0) or second (1) table
    QString section; // "MQTT_Publish", "SDO_Read", "Receive_PDO", ...
    QList<RowChange> rows;

    friend bool operator==(const TableChanges &, const TableChanges &) = default;
};

enum class CertificateChangeKind
{
    Added,    // a file only in B
    Removed,  // a file only in A
    Replaced, // the same name, other content
    Renamed,  // the same content under another name (name in A, newName in B)
};

// A file of the Certificates folder, compared by the SHA-256 of its content.
struct CertificateChange
{
    CertificateChangeKind kind = CertificateChangeKind::Replaced;
    QString name;
    QString newName;         // Renamed
    QByteArray sha256Before; // hexadecimal, empty when only in B
    QByteArray sha256After;  // hexadecimal, empty when only in A

    friend bool operator==(const CertificateChange &, const CertificateChange &) = default;
};

// One field of the device images whose value differs, named as the image reader names it.
struct ImageFieldChange
{
    QString image;       // "bank1.bin" or "bank2.bin"
    QString record;      // "parameter block", "SDO server read record 3", "MQTT publish record 5"
    QString field;       // "CANopen node ID", "object index", "QoS"
    quint64 address = 0; // device address of the field in A (in B when only there)
    bool secret = false; // a password or a key: only that it changed
    QString before;      // empty for a secret; "(none)" where A has no such record
    QString after;

    friend bool operator==(const ImageFieldChange &, const ImageFieldChange &) = default;
};

struct ImageChanges
{
    enum class State
    {
        Compared,
        NotCompiled, // bank1.bin and bank2.bin are not both in the bin folder of A and of B
        Unreadable,  // a pair is there but cannot be read or was not written by one compile
    };
    State state = State::NotCompiled;
    QString note; // NotCompiled, Unreadable: which file or folder and why
    QList<ImageFieldChange> fields;
    // Texts and lists with the same content at another device address (they follow a text
    // that grew or shrank before them); counted, not listed.
    int movedPlaces = 0;

    friend bool operator==(const ImageChanges &, const ImageChanges &) = default;
};

struct ProjectDiff
{
    QString folderBefore;
    QString folderAfter;
    QList<SettingChange> settings;
    QList<TableChanges> tables; // only tables with a difference, in document order
    QList<CertificateChange> certificates;
    ImageChanges images;

    // No setting, row, certificate or image field differs (images that were not compared do
    // not count).
    bool equal() const;
    // How many differences there are: settings, rows, certificates and image fields.
    int count() const;
};

// Compares the configurations in folderA and folderB: their five documents as the editors
// read them (a missing document is the empty one its editor starts from), their Certificates
// folders file by file, and, when both are compiled, their device images field by field
// through the image reader. Fails for a folder that is not a configuration, a document that
// cannot be read and a certificate file that cannot be read (a link, a folder, too large); the
// error names the file.
Result<ProjectDiff> compareProjects(const QString &folderA, const QString &folderB);

// "ParGen.xml: MQTT_Server_URL: \"a\" -> \"b\"", one line per difference, in English, for the
// command line.
QStringList diffLines(const ProjectDiff &diff);

// The text of a section as the compare names its table ("MQTT_Publish") and of a change kind
// ("added", "removed", "changed", "moved", "replaced", "renamed").
QString rowChangeKindName(RowChangeKind kind);
QString certificateChangeKindName(CertificateChangeKind kind);
