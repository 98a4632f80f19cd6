#pragma once

#include "common/grid_table.h"

// Qt
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// standard
#include <optional>

class MessageSink;
class StringTable;

// The row operations shared by every table editor (buttons "Delete Row", "Insert Row",
// "Copy Row", "Paste Row") and the decisions behind the two optional grid behaviours.
// They work on data rows 1..last and data columns 1..last (hidden columns included); the
// header row and the label column are never touched. A row outside 1..last is ignored.

// Moves every row below `row` up by one; the last row becomes empty.
void Grid_Delete_Row(GridTable &grid, int row);

// Moves `row` and every row below it down by one (the old last row is lost) and empties
// `row`; with markFirstColumn, column 1 of the new row gets "Y".
void Grid_Insert_Row(int row, GridTable &grid, bool markFirstColumn);

// Replaces the clipboard by the data cells of `row`, columns 1 to last in order.
void Grid_Copy_Row(const GridTable &grid, int row, QStringList &clipboard);

// Writes the clipboard into `row` when the copied-here flag of the grid is set and the
// clipboard fits the grid; asks before overwriting a row that is in use. Errors and the
// question go to messages with the texts of strings 1100 to 1102. True when the row was
// written.
bool Grid_Paste_Row(GridTable &grid, int row, bool copiedHere, const QStringList &clipboard,
                    const StringTable &strings, MessageSink &messages);

// The string indices of the paste messages.
inline constexpr int kPasteOverwriteQuestion = 1100;
inline constexpr int kPasteClipboardMismatch = 1101;
inline constexpr int kPasteNothingCopied = 1102;

// An editor's copied-here flags, one per grid: Copy Row on a grid sets its flag and clears
// the others, each showing of the editor clears all, and Paste Row is accepted only on the
// grid whose flag is set.
class CopiedHereFlags
{
public:
    explicit CopiedHereFlags(int gridCount = 2) : m_flags(gridCount, false) {}

    // The editor is being shown: nothing has been copied in this showing yet.
    void reset() { m_flags.fill(false); }
    // Copy Row ran on grid.
    void markCopied(int grid)
    {
        for (qsizetype index = 0; index < m_flags.size(); ++index)
            m_flags[index] = index == grid;
    }
    bool isSet(int grid) const { return grid >= 0 && grid < m_flags.size() && m_flags.at(grid); }

    friend bool operator==(const CopiedHereFlags &, const CopiedHereFlags &) = default;

private:
    QList<bool> m_flags;
};

// Where the Enter key leads in a grid, and whether the grid's own handling of the key is
// suppressed.
struct EnterNextField
{
    bool consumed = false;
    int row = 0;
    int column = 0;

    friend bool operator==(const EnterNextField &, const EnterNextField &) = default;
};

// The key Enter on cell (row, column). With the option "jump field" on and the key Enter
// (character 13), the key is always consumed; on a data cell the current cell moves to the
// next visible data column of the row, or after the last visible one to the first visible
// column of the next row, from the last row back to row 1. Otherwise the key is left to the
// grid and the cell stays.
EnterNextField Grid_Enter_Next_Field(const GridTable &grid, int row, int column, QChar key,
                                     bool enableJumpFieldTables);

// A double click on cell (row, column): the column to size to its widest text, which is the
// clicked column when the option is on and a header cell (row 0) was clicked; otherwise
// nothing is sized.
std::optional<int> Grid_Header_Auto_Size(const GridTable &grid, int row, int column,
                                         bool doubleClickAutoSize);
