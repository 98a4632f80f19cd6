#include "common/table_check.h"

#include "common/cell_number.h"
#include "lang/string_table.h"

// standard
#include <algorithm>

QString TableCheckFailure::message(const StringTable &strings) const
{
    return strings.text(rowText) + QString::number(row) + strings.text(messageText) + suffix + note;
}

bool checkTableRows(const TableLayout &layout, const GridTable &table, const RowCheck &check,
                    CheckScope scope, QList<TableCheckFailure> &failures)
{
    const int used = layout.usedRows(table);
    for (int row = 1; row <= used; ++row) {
        if (std::optional<TableCheckFailure> failure = check(table, row)) {
            failures.append(*failure);
            if (scope == CheckScope::FirstFailure)
                return false;
        }
    }
    return true;
}

QList<TableCheckFailure> checkTables(std::initializer_list<TableRun> tables, CheckScope scope)
{
    QList<TableCheckFailure> failures;
    for (const TableRun &run : tables)
        if (!checkTableRows(run.layout, run.table, run.check, scope, failures))
            break;
    return failures;
}

std::optional<TableCheckFailure> firstFailure(const QList<TableCheckFailure> &failures)
{
    if (failures.isEmpty())
        return std::nullopt;
    return failures.first();
}

std::optional<TableCheckFailure> checkCellRules(const GridTable &table, int row, int tableIndex,
                                                int rowText, std::span<const CellRule> rules)
{
    for (const CellRule &rule : rules) {
        if (rule.gateColumn > 0 &&
            parseCellNumber(table.cell(row, rule.gateColumn)) < rule.gateAtLeast)
            continue;
        const long long value = parseCellNumber(table.cell(row, rule.column));
        const bool passes = rule.oneOf.empty() ? value >= rule.min && value <= rule.max
                                               : std::find(rule.oneOf.begin(), rule.oneOf.end(),
                                                           value) != rule.oneOf.end();
        if (!passes)
            return TableCheckFailure{tableIndex,
                                     row,
                                     rowText,
                                     rule.messageText,
                                     rule.maxFollows ? QString::number(rule.max) : QString(),
                                     blankInNumberNote(table.cell(row, rule.column))};
    }
    return std::nullopt;
}

int cellRuleColumn(std::span<const CellRule> rules, int messageText)
{
    for (const CellRule &rule : rules)
        if (rule.messageText == messageText)
            return rule.column;
    return 0;
}

TableRowCheck cellRulesRowCheck(int tableIndex, int rowText, std::span<const CellRule> rules)
{
    return {[=](const GridTable &table, int row) {
                return checkCellRules(table, row, tableIndex, rowText, rules);
            },
            [=](const TableCheckFailure &failure) {
                return cellRuleColumn(rules, failure.messageText);
            }};
}
