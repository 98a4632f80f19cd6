#include "common/grid_table.h"

// standard
#include <algorithm>

GridTable::GridTable(int rowCount, QList<ColumnKind> kinds)
    : m_rowCount(rowCount > 0 ? rowCount : 0), m_kinds(std::move(kinds))
{
    m_cells.resize(qsizetype(m_rowCount) * columnCount());
}

const QString &GridTable::emptyText()
{
    static const QString empty;
    return empty;
}

void GridTable::setCell(int row, int column, const QString &text)
{
    if (contains(row, column))
        m_cells[index(row, column)] = text;
}

QStringList GridTable::rowCells(int row) const
{
    QStringList cells;
    for (int column = 1; column < columnCount(); ++column)
        cells.append(cell(row, column));
    return cells;
}

void GridTable::setRowCells(int row, const QStringList &cells)
{
    for (int column = 1; column < columnCount(); ++column)
        setCell(row, column, column - 1 < cells.size() ? cells.at(column - 1) : QString());
}

void GridTable::clearRow(int row)
{
    for (int column = 1; column < columnCount(); ++column)
        setCell(row, column, QString());
}

bool GridTable::holdsData(int row) const
{
    for (int column = 1; column < columnCount(); ++column)
        if (kind(column) != ColumnKind::CheckBox && !isBlankCell(cell(row, column)))
            return true;
    return false;
}

void GridTable::clearData()
{
    for (int row = 1; row < m_rowCount; ++row)
        clearRow(row);
}

QString trimmedCell(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text.at(first)))
        ++first;
    while (last > first && isBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

bool isBlankCell(const QString &text)
{
    return std::all_of(text.begin(), text.end(), isBlank);
}
