#include "common/cell_block.h"

#include "common/cell_characters.h"
#include "common/delimited_text.h"

// Qt
#include <QCoreApplication>
#include <QSet>

// standard
#include <algorithm>

namespace {

bool isVisibleDataColumn(const GridTable &table, int column)
{
    return column >= 1 && column <= table.lastColumn() && table.kind(column) != ColumnKind::Hidden;
}

QString htmlEscaped(const QString &text)
{
    QString out = text.toHtmlEscaped();
    // CR LF, LF or CR alone: one line break inside the cell
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QLatin1Char('\n'), QStringLiteral("<br style=\"mso-data-placement:same-cell;\">"));
    return out;
}

} // namespace

CellBlock parseCellBlock(const QString &text, int maxRows, int maxColumns)
{
    // Lenient reading cannot fail.
    DelimitedReader reader(text, u'\t', QuoteRule::Lenient);
    CellBlock block;
    DelimitedRecord record;
    while (block.size() < maxRows && reader.next(record, std::max(maxColumns, 1)))
        block.append(record.fields);
    return block;
}

QString cellBlockText(const CellBlock &block)
{
    return formatDelimited(block, u'\t', u"\n", false, u"\t");
}

QString cellBlockHtml(const CellBlock &block)
{
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table>");
    for (const QStringList &row : block) {
        html += QStringLiteral("<tr>");
        for (const QString &cell : row)
            html += QStringLiteral("<td>") + htmlEscaped(cell) + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

CellBlock copyCellBlock(const GridTable &table, const QList<CellRange> &ranges)
{
    QSet<std::pair<int, int>> covered;
    int top = table.rowCount();
    int bottom = 0;
    QList<int> columns;
    for (const CellRange &range : ranges) {
        for (int row = std::max(range.top, 1); row <= std::min(range.bottom, table.lastRow());
             ++row) {
            for (int column = range.left; column <= range.right; ++column) {
                if (!isVisibleDataColumn(table, column))
                    continue;
                covered.insert({row, column});
                top = std::min(top, row);
                bottom = std::max(bottom, row);
                if (!columns.contains(column))
                    columns.append(column);
            }
        }
    }
    CellBlock block;
    if (covered.isEmpty())
        return block;
    std::sort(columns.begin(), columns.end());
    // Every visible column between the first and the last selected one.
    QList<int> span;
    for (int column = columns.first(); column <= columns.last(); ++column)
        if (isVisibleDataColumn(table, column))
            span.append(column);
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        for (const int column : span)
            cells.append(covered.contains({row, column}) ? table.cell(row, column) : QString());
        block.append(cells);
    }
    return block;
}

std::optional<CellPlace> pasteStart(const QList<CellRange> &ranges)
{
    if (ranges.isEmpty())
        return std::nullopt;
    CellPlace start{ranges.first().top, ranges.first().left};
    for (const CellRange &range : ranges) {
        start.row = std::min(start.row, range.top);
        start.column = std::min(start.column, range.left);
    }
    return start;
}

CellAccepts layoutAccepts(std::span<const TableColumn> columns)
{
    return [columns](int column, const QString &text) {
        return column < 1 || size_t(column) > columns.size() ||
               columnAccepts(columns[size_t(column - 1)], text);
    };
}

BlockPaste planBlockPaste(const GridTable &table, const CellAccepts &accepts, int row, int column,
                          const CellBlock &block)
{
    BlockPaste plan;
    // The visible data columns from the first target column on.
    QList<int> targets;
    for (int c = std::max(column, 1); c <= table.lastColumn(); ++c)
        if (isVisibleDataColumn(table, c))
            targets.append(c);

    QList<CellWrite> writes;
    bool overwrites = false;
    for (qsizetype i = 0; i < block.size(); ++i) {
        const int targetRow = row + int(i);
        for (qsizetype j = 0; j < block[i].size(); ++j) {
            const QString &text = block[i][j];
            const auto refuse = [&](PasteProblem problem, int atRow, int atColumn) {
                plan.refusal = PasteRefusal{problem, atRow, atColumn, int(i), int(j), text};
                return plan;
            };
            if (targetRow < 1 || targetRow > table.lastRow())
                return refuse(PasteProblem::PastLastRow, targetRow,
                              j < targets.size() ? targets[j] : 0);
            if (j >= targets.size())
                return refuse(PasteProblem::PastLastColumn, targetRow,
                              targets.isEmpty() ? 0 : targets.last());
            const int targetColumn = targets[j];
            if (firstForbiddenCellCharacter(text) >= 0)
                return refuse(PasteProblem::ForbiddenCharacter, targetRow, targetColumn);
            if (accepts && !accepts(targetColumn, text))
                return refuse(table.kind(targetColumn) == ColumnKind::CheckBox
                                  ? PasteProblem::CheckBoxValue
                                  : PasteProblem::PickListValue,
                              targetRow, targetColumn);
            const QString &old = table.cell(targetRow, targetColumn);
            if (old == text)
                continue;
            if (table.kind(targetColumn) != ColumnKind::CheckBox && !isBlankCell(old))
                overwrites = true;
            writes.append({targetRow, targetColumn, text});
        }
    }
    plan.writes = writes;
    plan.overwritesUsedCells = overwrites;
    return plan;
}

PasteBounds pasteBounds(const GridTable &table, int row, int column)
{
    int columns = 0;
    for (int c = std::max(column, 1); c <= table.lastColumn(); ++c)
        if (isVisibleDataColumn(table, c))
            ++columns;
    return {std::max(table.lastRow() - std::max(row, 1) + 1, 0) + 1, columns + 1};
}

QString pasteRefusalText(const PasteRefusal &refusal, const GridTable &table,
                         const std::function<QString(int column)> &columnName)
{
    const QString shown =
        refusal.text.size() > 40 ? refusal.text.left(40) + QChar(0x2026) : refusal.text;
    QString why;
    switch (refusal.problem) {
    case PasteProblem::PastLastRow:
        why = QCoreApplication::translate("CellBlock", "Nothing was pasted: row %1 of the copied "
                                                       "cells would land on row %2, past the last "
                                                       "row %3.")
                  .arg(refusal.blockRow + 1)
                  .arg(refusal.row)
                  .arg(table.lastRow());
        break;
    case PasteProblem::PastLastColumn:
        why =
            QCoreApplication::translate(
                "CellBlock",
                "Nothing was pasted: column %1 of the copied cells would land past the last column "
                "\"%2\".")
                .arg(refusal.blockColumn + 1)
                .arg(columnName(refusal.column));
        break;
    case PasteProblem::CheckBoxValue:
        why =
            QCoreApplication::translate(
                "CellBlock",
                "Nothing was pasted: the check box in row %1, column \"%2\" cannot hold \"%3\"; it "
                "takes Y, N or nothing.")
                .arg(refusal.row)
                .arg(columnName(refusal.column), shown);
        break;
    case PasteProblem::ForbiddenCharacter:
        why = QCoreApplication::translate(
                  "CellBlock",
                  "Nothing was pasted: the cell in row %1, column \"%2\" would get %3, which no "
                  "table cell can hold.")
                  .arg(refusal.row)
                  .arg(columnName(refusal.column),
                       forbiddenCharacterName(refusal.text,
                                              firstForbiddenCellCharacter(refusal.text)));
        break;
    case PasteProblem::PickListValue:
        why = QCoreApplication::translate(
                  "CellBlock",
                  "Nothing was pasted: the list in row %1, column \"%2\" cannot hold \"%3\".")
                  .arg(refusal.row)
                  .arg(columnName(refusal.column), shown);
        break;
    }
    return why;
}

QList<CellWrite> blockDeleteWrites(const GridTable &table, const QList<CellRange> &ranges)
{
    QList<CellWrite> writes;
    QSet<std::pair<int, int>> seen;
    for (const CellRange &range : ranges)
        for (int row = std::max(range.top, 1); row <= std::min(range.bottom, table.lastRow());
             ++row)
            for (int column = range.left; column <= range.right; ++column)
                if (isVisibleDataColumn(table, column) && !table.cell(row, column).isEmpty() &&
                    !seen.contains({row, column})) {
                    seen.insert({row, column});
                    writes.append({row, column, QString()});
                }
    return writes;
}
