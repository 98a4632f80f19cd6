#include "check/findings_model.h"

// Qt
#include <QCoreApplication>

FindingsModel::FindingsModel(QObject *parent) : QAbstractTableModel(parent) {}

void FindingsModel::setFindings(QList<Finding> findings)
{
    beginResetModel();
    m_findings = std::move(findings);
    endResetModel();
}

EditorPlace FindingsModel::placeOf(int row) const
{
    const Finding &finding = m_findings.at(row);
    return EditorPlace{finding.document, finding.table, finding.row, finding.column, finding.field};
}

int FindingsModel::errorCount() const
{
    return int(std::count_if(m_findings.cbegin(), m_findings.cend(), [](const Finding &f) {
        return f.severity == FindingSeverity::Error;
    }));
}

int FindingsModel::warningCount() const
{
    return int(m_findings.size()) - errorCount();
}

int FindingsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_findings.size());
}

int FindingsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FindingsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_findings.size())
        return {};
    const Finding &finding = m_findings.at(index.row());
    if (role == SeverityRole)
        return int(finding.severity);
    if (role == SortRole) {
        switch (index.column()) {
        case SeverityColumn:
            return int(finding.severity);
        case DocumentColumn:
            return int(finding.document);
        case PlaceColumn:
            // Settings fields and whole documents first, then table by table, row by row.
            return (finding.table ? (int(*finding.table) + 1) * 100000 : 0) + finding.row;
        default:
            return finding.sentence;
        }
    }
    if (role == Qt::ToolTipRole && index.column() == MessageColumn)
        return finding.sentence;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case SeverityColumn:
        return finding.severity == FindingSeverity::Error
                   ? QCoreApplication::translate("FindingsModel", "Error")
                   : QCoreApplication::translate("FindingsModel", "Warning");
    case DocumentColumn:
        return projectFileName(finding.document);
    case PlaceColumn:
        return findingPlace(finding);
    case MessageColumn:
        return finding.sentence;
    default:
        return {};
    }
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case SeverityColumn:
        return QCoreApplication::translate("FindingsModel", "Severity");
    case DocumentColumn:
        return QCoreApplication::translate("FindingsModel", "Document");
    case PlaceColumn:
        return QCoreApplication::translate("FindingsModel", "Place");
    case MessageColumn:
        return QCoreApplication::translate("FindingsModel", "Message");
    default:
        return {};
    }
}

QString findingPlace(const Finding &finding)
{
    if (finding.table)
        return QCoreApplication::translate("FindingsModel", "%1, row %2")
            .arg(QLatin1String(dataTableInfo(*finding.table).name))
            .arg(finding.row);
    if (!finding.field.isEmpty())
        return finding.field;
    return QString();
}
