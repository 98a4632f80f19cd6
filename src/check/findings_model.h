#pragma once

#include "check/editor_place.h"
#include "check/project_check.h"

// Qt
#include <QAbstractTableModel>
#include <QList>

// The findings of a project check as a table: severity, document, place, message. Sorting
// and filtering are left to a proxy; SeverityRole gives the severity for both.
class FindingsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        SeverityColumn,
        DocumentColumn,
        PlaceColumn,
        MessageColumn,
        ColumnCount
    };
    // FindingSeverity as an int on every column.
    static constexpr int SeverityRole = Qt::UserRole;
    // The column's own value, then the place: the severity column sorts by severity,
    // document, table and row; the document column by document, severity, table and row; the
    // place column by table and row; the message column by its text.
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit FindingsModel(QObject *parent = nullptr);

    void setFindings(QList<Finding> findings);
    const QList<Finding> &findings() const { return m_findings; }
    // Where the editor of the finding in row opens.
    EditorPlace placeOf(int row) const;
    int errorCount() const;
    int warningCount() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<Finding> m_findings;
};

// "MQTT Publish, row 3", "MQTT Publish" for a whole table, "MQTT_Server_Port" for a settings
// field, or empty for a whole document.
QString findingPlace(const Finding &finding);

// A hover text kept small enough for any screen: lines broken at blanks to at most
// kTipLineWidth characters, at most kTipLines lines and about kTipCharacters characters, an
// ellipsis where it is cut.
inline constexpr qsizetype kTipLineWidth = 80;
inline constexpr qsizetype kTipLines = 20;
inline constexpr qsizetype kTipCharacters = 1500;
QString tipText(const QString &text);
