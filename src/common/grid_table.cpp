#include "common/grid_table.h"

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
        if (kind(column) != ColumnKind::CheckBox && !cell(row, column).trimmed().isEmpty())
            return true;
    return false;
}

void GridTable::clearData()
{
    for (int row = 1; row < m_rowCount; ++row)
        clearRow(row);
}
