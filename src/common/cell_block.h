#pragma once

#include "common/grid_table.h"
#include "common/table_document.h"

// Qt
#include <QList>
#include <QString>
#include <QStringList>

// standard
#include <functional>
#include <limits>
#include <optional>
#include <span>

// Blocks of cells traded with spreadsheet programs through the clipboard: copy, paste and
// delete of a selection. Only visible data columns take part: the label column and hidden
// columns are never copied, pasted over or emptied.

// Rows of cell texts, top to bottom, each left to right.
using CellBlock = QList<QStringList>;

// A rectangle of grid cells, bounds included.
struct CellRange
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    friend bool operator==(const CellRange &, const CellRange &) = default;
};

// One cell to be given a text.
struct CellWrite
{
    int row = 0;
    int column = 0;
    QString text;

    friend bool operator==(const CellWrite &, const CellWrite &) = default;
};

// Clipboard text as a block: tab-separated fields, one row per line, quoted fields as
// spreadsheet programs write them for cells with line breaks or tabs (read by the same
// DelimitedReader as a CSV file). A line break at the end is dropped; an empty text gives an
// empty block. Never fails: broken quoting is taken as text. Only the first maxRows rows and
// the first maxColumns cells of each are read, so that a text far larger than any table costs
// no more than the text itself.
CellBlock parseCellBlock(const QString &text, int maxRows = std::numeric_limits<int>::max(),
                         int maxColumns = std::numeric_limits<int>::max());

// The block as tab-separated text with LF between rows; cells holding a tab, a quote or a
// line break are quoted with their quotes doubled.
QString cellBlockText(const CellBlock &block);

// The block as an HTML table for office programs, line breaks inside cells kept in the cell.
QString cellBlockHtml(const CellBlock &block);

// The cells of the rectangle spanning ranges, visible data columns only; cells inside it that
// no range covers are copied as empty texts. Empty when no visible data cell is covered.
CellBlock copyCellBlock(const GridTable &table, const QList<CellRange> &ranges);

// Why a paste is refused.
enum class PasteProblem
{
    PastLastRow,       // the block reaches below the last row
    PastLastColumn,    // the block is wider than the visible columns from the current one
    CheckBoxValue,     // a check-box column gets other text than "Y", "N" or nothing
    PickListValue,     // a pick list without free text gets text that is not one of its items
    ForbiddenCharacter // the text holds a character no cell can hold (cell_characters.h)
};

// The first cell of the block, in reading order, that cannot be pasted.
struct PasteRefusal
{
    PasteProblem problem = PasteProblem::PastLastRow;
    int row = 0;         // the grid row the cell would land on (past the last row for PastLastRow)
    int column = 0;      // its grid column; for PastLastColumn the last visible column
    int blockRow = 0;    // its place in the block, from 0
    int blockColumn = 0; // its place in the block, from 0
    QString text;        // the refused text

    friend bool operator==(const PasteRefusal &, const PasteRefusal &) = default;
};

// What pasting a block at a cell would do.
struct BlockPaste
{
    std::optional<PasteRefusal> refusal;
    // The cells to write, empty when refused; block cells that change nothing are left out.
    QList<CellWrite> writes;
    // Some write replaces a different non-blank text in a column that is not a check box.
    bool overwritesUsedCells = false;
};

// Whether grid column column may take text from a paste.
using CellAccepts = std::function<bool(int column, const QString &text)>;

// columnAccepts over a layout's columns: grid column c is columns[c - 1].
CellAccepts layoutAccepts(std::span<const TableColumn> columns);

// Pasting block with its first cell at (row, column): block row i goes to grid row row + i,
// block column j to the j-th visible data column from column on (hidden columns are skipped,
// as the user does not see them). A column below 1 starts at the first visible data column.
// A block that does not fit, holds a character no cell can hold or a text that accepts
// refuses, is refused as a whole; nothing is changed here.
BlockPaste planBlockPaste(const GridTable &table, const CellAccepts &accepts, int row, int column,
                          const CellBlock &block);

// The most rows and cells per row of a block that planBlockPaste at (row, column) can use:
// one more than fits each way, so that a block cut there is refused just as the whole one.
struct PasteBounds
{
    int rows = 0;
    int columns = 0;
};
PasteBounds pasteBounds(const GridTable &table, int row, int column);

// Where a block paste starts: the top-left cell of the rectangle spanning ranges, as in
// spreadsheet programs, whichever cell of the selection was clicked last. Nothing when there
// is no range.
struct CellPlace
{
    int row = 0;
    int column = 0;

    friend bool operator==(const CellPlace &, const CellPlace &) = default;
};
std::optional<CellPlace> pasteStart(const QList<CellRange> &ranges);

// The message for a refused paste; columnName gives the header text of a grid column.
QString pasteRefusalText(const PasteRefusal &refusal, const GridTable &table,
                         const std::function<QString(int column)> &columnName);

// The writes that empty the visible data cells of ranges that hold text; check boxes go back
// to empty as well.
QList<CellWrite> blockDeleteWrites(const GridTable &table, const QList<CellRange> &ranges);
