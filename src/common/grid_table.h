#pragma once

// Qt
#include <QList>
#include <QString>

// What a column holds and how its editor looks. Hidden columns keep their cells.
enum class ColumnKind
{
    Text,
    CheckBox,
    PickList,
    Hidden
};

// A blank is the space character (U+0020) and nothing else: a cell of blanks only counts as
// empty, and blanks around a value are not part of it. Control characters (a tab, U+0016) are
// text, so a key cell made of them keeps its row in the table and fails the key's check.
inline constexpr bool isBlank(QChar c)
{
    return c == QLatin1Char(' ');
}
// The cell text without the blanks around it.
QString trimmedCell(const QString &text);
// Whether the cell holds nothing but blanks.
bool isBlankCell(const QString &text);

// A table editor's grid: a fixed number of rows and columns of text cells.
// Row 0 is the header row and column 0 the fixed row-label column; data rows and data
// columns start at 1. No operation adds or removes rows or columns: a table always has its
// full size, empty rows included.
class GridTable
{
public:
    GridTable() = default;
    // rowCount and the size of kinds include the header row and the label column;
    // kinds[0] describes the label column.
    GridTable(int rowCount, QList<ColumnKind> kinds);

    int rowCount() const { return m_rowCount; }
    int columnCount() const { return int(m_kinds.size()); }
    int lastRow() const { return m_rowCount - 1; }
    int lastColumn() const { return columnCount() - 1; }
    ColumnKind kind(int column) const { return m_kinds.at(column); }
    const QList<ColumnKind> &kinds() const { return m_kinds; }

    // Out-of-range reads give an empty text; out-of-range writes are ignored. The reference
    // lives until the table changes; the checks read every cell of a project, without a copy.
    const QString &cell(int row, int column) const
    {
        return contains(row, column) ? m_cells.at(index(row, column)) : emptyText();
    }
    void setCell(int row, int column, const QString &text);

    // Data columns 1..last of a row, hidden ones included.
    QStringList rowCells(int row) const;
    void setRowCells(int row, const QStringList &cells);
    void clearRow(int row);

    // A row holds data when one of its data cells other than a check box is not blank (check
    // boxes alone do not make a row used).
    bool holdsData(int row) const;

    // Empties every data cell; headers and row labels stay.
    void clearData();

    friend bool operator==(const GridTable &, const GridTable &) = default;

private:
    static const QString &emptyText();
    int index(int row, int column) const { return row * columnCount() + column; }
    bool contains(int row, int column) const
    {
        return row >= 0 && row < m_rowCount && column >= 0 && column < columnCount();
    }

    int m_rowCount = 0;
    QList<ColumnKind> m_kinds;
    QList<QString> m_cells;
};
