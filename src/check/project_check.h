#pragma once

#include "check/data_array_map.h"
#include "project/project.h"

// Qt
#include <QList>
#include <QString>

// standard
#include <optional>

class StringTable;

enum class FindingSeverity
{
    Error,   // an editor's check, the compile or the data sheet would refuse it
    Warning, // accepted, but almost surely a fault
};

// One problem of a configuration and where it is.
struct Finding
{
    FindingSeverity severity = FindingSeverity::Error;
    ProjectFile document = ProjectFile::ParGen;
    std::optional<DataTable> table; // the table of a row; none for a setting or a whole file
    int row = 0;                    // data row of the table, from 1; 0 when none
    int column = 0;                 // grid column of the cell at fault; 0 when not one cell
    QString field;                  // the settings element at fault (ParGen.xml)
    QString sentence;               // what is wrong, one plain sentence
    bool unreadable = false;        // the document cannot be read at all

    // The text after "<document>: " on the command line: an editor's own error text as its
    // error box shows it ("Error row 2!! [MQTT Publish] ..."), a warning as
    // "Warning row 2!! [MQTT Publish] <sentence>" or "Warning <field>!! <sentence>".
    QString lineText() const;

    friend bool operator==(const Finding &, const Finding &) = default;
};

// Every finding of the project: for each document that cannot be read, its load error; every
// failing row of every table and every refused setting, in the texts of strings; what the
// compile and the data sheet would refuse; then the warnings. Documents in project order,
// errors before warnings within a document.
QList<Finding> checkProject(const Project &project, const StringTable &strings);

// The same with a map already built from project.
QList<Finding> checkProject(const Project &project, const DataArrayMap &map,
                            const StringTable &strings);

// text with the path of projectFolder left out where it names a file of the project, as the
// Project Check window shows its messages: "/home/ws/PROJECTS/Plant/MQTT_Set_Topic.xml: ..."
// becomes "MQTT_Set_Topic.xml: ...", and a certificate "Certificates/ca.pem".
QString withProjectRelativeNames(QString text, const QString &projectFolder);

// The findings as a JSON array of objects (severity, document, table, row, column, field,
// message), indented, UTF-8.
QByteArray findingsToJson(const QList<Finding> &findings);
