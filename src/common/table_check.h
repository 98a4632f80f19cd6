#pragma once

#include "common/grid_table.h"
#include "common/table_document.h"

// Qt
#include <QList>
#include <QString>

// standard
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>

class StringTable;

// The size in bytes of each direction of the gateway's data array; table positions run from 0
// to kDataArraySize - 1.
inline constexpr int kDataArraySize = 1440;

// A row that fails a table check, as data: the dialog and the command line build the text.
struct TableCheckFailure
{
    int table = 0;       // which table of its document: 0 the first, 1 the second
    int row = 0;         // data row, from 1
    int rowText = 0;     // string index of "Error row "
    int messageText = 0; // string index of the rule's message
    QString suffix;      // what follows the message (the largest position), often empty
    QString note = {};   // why the cell is refused when its text does not show it (a blank
                         // inside a number), with its leading blank; usually empty

    // "Error row " + row + message + suffix + note, without separators, as the error box
    // shows it.
    QString message(const StringTable &strings) const;

    friend bool operator==(const TableCheckFailure &, const TableCheckFailure &) = default;
};

// The check of one row: its first failing rule, or nothing when the row passes.
using RowCheck = std::function<std::optional<TableCheckFailure>(const GridTable &, int row)>;

// Whether a check stops at its first failure (as the dialogs do) or lists every failing row.
enum class CheckScope
{
    FirstFailure,
    EveryRow
};

// Runs check on the used rows of table (up to its first blank key cell), in order, appending
// each failure to failures; with FirstFailure it stops after the first one. Returns false when
// a failure ended the walk.
bool checkTableRows(const TableLayout &layout, const GridTable &table, const RowCheck &check,
                    CheckScope scope, QList<TableCheckFailure> &failures);

// The check of one table's rows as the table editors use it while the user types: the row
// check and the grid column that a failure of that check points at.
struct TableRowCheck
{
    RowCheck check;
    std::function<int(const TableCheckFailure &)> column;
};

// One table of a document with the check of its rows.
struct TableRun
{
    const TableLayout &layout;
    const GridTable &table;
    RowCheck check;
};

// Checks the tables in the given order: with FirstFailure it gives at most the first failure
// (later tables are not looked at), with EveryRow one failure per failing row of every table.
QList<TableCheckFailure> checkTables(std::initializer_list<TableRun> tables, CheckScope scope);

// The first entry of failures, or nothing.
std::optional<TableCheckFailure> firstFailure(const QList<TableCheckFailure> &failures);

// One rule on one number cell, for the tables whose rows are checked cell by cell.
struct CellRule
{
    int column;
    long long min;
    long long max;
    int messageText;
    // The message is followed by max (the largest allowed position).
    bool maxFollows = false;
    // The rule only applies when the number in gateColumn is at least gateAtLeast (0: always).
    int gateColumn = 0;
    long long gateAtLeast = 0;
    // When not empty, the value must be one of these instead of lying in min..max.
    std::span<const long long> oneOf = {};
};

// The first rule of rules that the row breaks, reported with the document's "Error row "
// string; numbers are read as the table editors read them (-1 when not a number), and a cell
// refused for a blank inside its number says so in the failure's note.
std::optional<TableCheckFailure> checkCellRules(const GridTable &table, int row, int tableIndex,
                                                int rowText, std::span<const CellRule> rules);

// The column of the rule of rules whose message is messageText; 0 when none has it.
int cellRuleColumn(std::span<const CellRule> rules, int messageText);

// A row check over rules (as checkCellRules) together with the column of each failure.
TableRowCheck cellRulesRowCheck(int tableIndex, int rowText, std::span<const CellRule> rules);
