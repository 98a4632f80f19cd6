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
    // FindingSeverity as an int on every column; the place sorts by table, then row.
    static constexpr int SeverityRole = Qt::UserRole;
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

// "MQTT Publish, row 3", "field MQTT_Server_Port", or empty for a whole document.
QString findingPlace(const Finding &finding);
