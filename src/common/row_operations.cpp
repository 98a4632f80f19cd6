#include "common/row_operations.h"

#include "common/message_sink.h"
#include "lang/string_table.h"

namespace {

bool isDataRow(const GridTable &grid, int row)
{
    return row >= 1 && row <= grid.lastRow();
}

bool isVisibleDataColumn(const GridTable &grid, int column)
{
    return column >= 1 && column <= grid.lastColumn() && grid.kind(column) != ColumnKind::Hidden;
}

} // namespace

void Grid_Delete_Row(GridTable &grid, int row)
{
    if (!isDataRow(grid, row))
        return;
    for (int index = row; index < grid.lastRow(); ++index)
        grid.setRowCells(index, grid.rowCells(index + 1));
    grid.clearRow(grid.lastRow());
}

void Grid_Insert_Row(int row, GridTable &grid, bool markFirstColumn)
{
    if (!isDataRow(grid, row))
        return;
    for (int index = grid.lastRow() - 1; index >= row; --index)
        grid.setRowCells(index + 1, grid.rowCells(index));
    grid.clearRow(row);
    if (markFirstColumn)
        grid.setCell(row, 1, QStringLiteral("Y"));
}

void Grid_Copy_Row(const GridTable &grid, int row, QStringList &clipboard)
{
    if (!isDataRow(grid, row))
        return;
    clipboard = grid.rowCells(row);
}

bool Grid_Paste_Row(GridTable &grid, int row, bool copiedHere, const QStringList &clipboard,
                    const StringTable &strings, MessageSink &messages)
{
    if (!copiedHere) {
        messages.error(strings.text(kPasteNothingCopied));
        return false;
    }
    if (clipboard.size() != grid.lastColumn()) {
        messages.error(strings.text(kPasteClipboardMismatch));
        return false;
    }
    if (!isDataRow(grid, row))
        return false;
    if (grid.holdsData(row) && !messages.question(strings.text(kPasteOverwriteQuestion)))
        return false;
    grid.setRowCells(row, clipboard);
    return true;
}

EnterNextField Grid_Enter_Next_Field(const GridTable &grid, int row, int column, QChar key,
                                     bool enableJumpFieldTables)
{
    EnterNextField result{false, row, column};
    if (!enableJumpFieldTables || key != QChar(13))
        return result;
    result.consumed = true;
    if (row < 1 || column < 1 || row > grid.lastRow())
        return result;

    for (int next = column + 1; next <= grid.lastColumn(); ++next) {
        if (isVisibleDataColumn(grid, next)) {
            result.column = next;
            return result;
        }
    }
    for (int first = 1; first <= grid.lastColumn(); ++first) {
        if (isVisibleDataColumn(grid, first)) {
            result.column = first;
            result.row = row < grid.lastRow() ? row + 1 : 1;
            return result;
        }
    }
    return result; // no visible data column: nowhere to go
}

std::optional<int> Grid_Header_Auto_Size(const GridTable &grid, int row, int column,
                                         bool doubleClickAutoSize)
{
    if (doubleClickAutoSize && row == 0 && column >= 0 && column <= grid.lastColumn())
        return column;
    return std::nullopt;
}
