#include "check/findings_model.h"

// Qt
#include <QCoreApplication>
#include <QStringList>

// standard
#include <algorithm>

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
        // Each column sorts by its own value first, then by the place in the project, so
        // that equal values keep a stable, meaningful order: errors before warnings, a
        // document's settings fields and whole-document findings before its tables, table by
        // table, row by row.
        const quint64 severity = quint64(finding.severity);
        const quint64 document = quint64(finding.document);
        const quint64 table = finding.table ? quint64(*finding.table) + 1 : 0;
        const quint64 row = quint64(quint32(std::max(finding.row, 0)));
        switch (index.column()) {
        case SeverityColumn:
            return severity << 44 | document << 40 | table << 32 | row;
        case DocumentColumn:
            return document << 44 | severity << 40 | table << 32 | row;
        case PlaceColumn:
            return table << 36 | row << 4 | document;
        default:
            return finding.sentence;
        }
    }
    if (role == Qt::ToolTipRole && index.column() == MessageColumn)
        return tipText(finding.sentence);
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
    if (finding.table && finding.row <= 0)
        return dataTableTitle(*finding.table);
    if (finding.table)
        return QCoreApplication::translate("FindingsModel", "%1, row %2")
            .arg(dataTableTitle(*finding.table), QString::number(finding.row));
    if (!finding.field.isEmpty())
        return finding.field;
    return QString();
}

QString tipText(const QString &text)
{
    QStringList lines;
    qsizetype shown = 0;
    for (QStringView paragraph : QStringView(text).split(u'\n')) {
        // Break at the last blank that keeps a line within its width, or at the width
        // when a word is longer.
        while (true) {
            if (lines.size() == kTipLines || shown >= kTipCharacters) {
                lines.last() += QStringLiteral(" \u2026");
                return lines.join(QLatin1Char('\n'));
            }
            if (paragraph.size() <= kTipLineWidth) {
                lines.append(paragraph.toString());
                shown += paragraph.size();
                break;
            }
            qsizetype end = paragraph.left(kTipLineWidth + 1).lastIndexOf(u' ');
            if (end <= 0)
                end = kTipLineWidth;
            lines.append(paragraph.left(end).toString());
            shown += end;
            paragraph = paragraph.sliced(end);
            while (!paragraph.isEmpty() && paragraph.front() == u' ')
                paragraph = paragraph.sliced(1);
        }
    }
    return lines.join(QLatin1Char('\n'));
}
