#include "common/table_document.h"

#include "base/atomic_file.h"
#include "common/xml_file.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// standard
#include <optional>

namespace {

// Where a document is wrong and what is wrong there, before the line is known.
struct Fault
{
    ptrdiff_t offset;
    QString what;
};

QString sectionName(const TableLayout &layout)
{
    return QString::fromLatin1(layout.section);
}

std::optional<Fault> readRow(const pugi::xml_node &node, int row, const TableLayout &layout,
                             GridTable &table)
{
    if (node.type() != pugi::node_element)
        return Fault{node.offset_debug(),
                     QCoreApplication::translate("TableDocument", "row %1 of %2 is not an element")
                         .arg(row)
                         .arg(sectionName(layout))};
    int column = 1;
    // Attributes usually come in column order; the hint makes each lookup start after the
    // previous find instead of at the first attribute.
    pugi::xml_attribute hint = node.first_attribute();
    for (const TableColumn &tableColumn : layout.columns) {
        const pugi::xml_attribute attribute = node.attribute(tableColumn.attribute, hint);
        if (attribute) {
            const std::optional<QString> text = decodeXmlValue(attribute.value());
            if (!text)
                return Fault{
                    node.offset_debug(),
                    QCoreApplication::translate("TableDocument",
                                                "row %1 of %2: the attribute %3 is not UTF-8 text")
                        .arg(row)
                        .arg(sectionName(layout), QString::fromLatin1(tableColumn.attribute))};
            table.setCell(row, column, *text);
        } else {
            switch (tableColumn.whenMissing) {
            case WhenMissing::Fails:
                return Fault{
                    node.offset_debug(),
                    QCoreApplication::translate("TableDocument",
                                                "row %1 of %2 lacks the required attribute %3")
                        .arg(row)
                        .arg(sectionName(layout), QString::fromLatin1(tableColumn.attribute))};
            case WhenMissing::Empty:
                table.setCell(row, column, QString());
                break;
            case WhenMissing::No:
                table.setCell(row, column, QStringLiteral("N"));
                break;
            }
        }
        ++column;
    }
    return std::nullopt;
}

// The first child node of section beyond the rows of its table, or a null node.
pugi::xml_node firstRowBeyond(const pugi::xml_node &section, const TableLayout &layout)
{
    int row = 0;
    for (const pugi::xml_node &node : section.children())
        if (++row > layout.dataRows)
            return node;
    return {};
}

Fault tooManyRows(const pugi::xml_node &beyond, const TableLayout &layout)
{
    return Fault{beyond.offset_debug(),
                 QCoreApplication::translate("TableDocument", "%1 holds more than %2 rows")
                     .arg(sectionName(layout))
                     .arg(layout.dataRows)};
}

// "PATH: line N: what", the line read from the file only now that a fault needs it.
Error faultAt(const QString &path, const Fault &fault)
{
    const Result<QByteArray> data = readWholeFile(path);
    const int line = data ? lineOfOffset(*data, qsizetype(fault.offset)) : 0;
    return Error{QCoreApplication::translate("TableDocument", "%1: line %2: %3")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(line)
                     .arg(fault.what)};
}

std::optional<Fault> readSection(const pugi::xml_node &root, const TableLayout &layout,
                                 GridTable &table)
{
    const pugi::xml_node section = root.child(layout.section);
    if (!section)
        return Fault{root.offset_debug(),
                     QCoreApplication::translate("TableDocument", "the section %1 is missing")
                         .arg(sectionName(layout))};
    // Rows beyond the table would be lost by the next save.
    if (const pugi::xml_node beyond = firstRowBeyond(section, layout))
        return tooManyRows(beyond, layout);
    // Every child of the section is one row, in table order.
    int row = 1;
    for (const pugi::xml_node &node : section.children()) {
        if (std::optional<Fault> fault = readRow(node, row, layout, table))
            return fault;
        ++row;
    }
    return std::nullopt;
}

} // namespace

GridTable TableLayout::emptyTable() const
{
    QList<ColumnKind> kinds{ColumnKind::Text};
    for (const TableColumn &column : columns)
        kinds.append(column.kind);
    GridTable table(dataRows + 1, kinds);
    for (int row = 1; row <= dataRows; ++row)
        table.setCell(row, 0, QString::number(row));
    return table;
}

int TableLayout::usedRows(const GridTable &table) const
{
    const int last = std::min(dataRows, table.lastRow());
    for (int row = 1; row <= last; ++row)
        if (isBlankCell(table.cell(row, keyColumn)))
            return row - 1;
    return last;
}

int TableLayout::firstDroppedRow(const GridTable &table) const
{
    const int last = std::min(dataRows, table.lastRow());
    for (int row = usedRows(table) + 1; row <= last; ++row)
        if (table.holdsData(row))
            return row;
    return 0;
}

void TableLayout::clearRowsAfterEnd(GridTable &table) const
{
    for (int row = usedRows(table) + 1; row <= table.lastRow(); ++row)
        table.clearRow(row);
}

std::optional<DroppedRow> firstDroppedRow(const DocumentLayout &layout,
                                          std::initializer_list<const GridTable *> tables)
{
    Q_ASSERT(tables.size() == layout.tables.size());
    int index = 0;
    auto table = tables.begin();
    for (const TableLayout *tableLayout : layout.tables) {
        const GridTable &cells = **table++;
        if (const int dropped = tableLayout->firstDroppedRow(cells); dropped > 0)
            return DroppedRow{index, tableLayout->usedRows(cells) + 1, dropped};
        ++index;
    }
    return std::nullopt;
}

QString droppedRowText(const QString &path, const DocumentLayout &layout, const DroppedRow &dropped)
{
    const TableLayout &table = *layout.tables[size_t(dropped.table)];
    const QString key = QString::fromLatin1(table.columns[size_t(table.keyColumn - 1)].attribute);
    // The row that ends the table may itself be the one holding data.
    if (dropped.row == dropped.blankRow)
        return QCoreApplication::translate("TableDocument",
                                           "%1: row %2 of %3 holds data but has an empty %4, "
                                           "which ends the table: the row would be lost")
            .arg(QDir::toNativeSeparators(path))
            .arg(dropped.row)
            .arg(sectionName(table), key);
    return QCoreApplication::translate("TableDocument",
                                       "%1: row %2 of %3 holds data, but row %4 has an empty %5, "
                                       "which ends the table: the row would be lost")
        .arg(QDir::toNativeSeparators(path))
        .arg(dropped.row)
        .arg(sectionName(table))
        .arg(dropped.blankRow)
        .arg(key);
}

Status loadTableDocument(const QString &path, const DocumentLayout &layout,
                         std::initializer_list<GridTable *> tables,
                         const std::function<void(const pugi::xml_node &root)> &readMore)
{
    if (!QFileInfo::exists(path))
        return Status::success();
    pugi::xml_document doc;
    if (Status parsed = loadXmlFile(path, doc); !parsed)
        return parsed;
    return readTableDocument(doc, path, layout, tables, readMore);
}

Status readTableDocument(const pugi::xml_document &doc, const QString &path,
                         const DocumentLayout &layout, std::initializer_list<GridTable *> tables,
                         const std::function<void(const pugi::xml_node &root)> &readMore)
{
    Q_ASSERT(tables.size() == layout.tables.size());
    const pugi::xml_node root = firstRootElement(doc);

    std::optional<Fault> fault;
    auto table = tables.begin();
    for (const TableLayout *tableLayout : layout.tables) {
        fault = readSection(root, *tableLayout, **table++);
        if (fault)
            break;
    }
    if (!fault) {
        if (readMore)
            readMore(root);
        return Status::success();
    }

    // The line is only needed for the report, so the bytes are read again only then.
    return faultAt(path, *fault);
}

Result<int> checkRowCount(const pugi::xml_node &section, const TableLayout &layout,
                          const QString &path)
{
    int rows = 0;
    for (const pugi::xml_node &node : section.children())
        if (++rows > layout.dataRows)
            return faultAt(path, tooManyRows(node, layout));
    return rows;
}

void buildTableDocument(pugi::xml_document &doc, const DocumentLayout &layout,
                        std::initializer_list<const GridTable *> tables,
                        const std::function<void(pugi::xml_node &root)> &writeMore)
{
    Q_ASSERT(tables.size() == layout.tables.size());
    doc.reset();
    pugi::xml_node root = doc.append_child(layout.root);
    doc.append_child(pugi::node_comment).set_value(kDocumentVersionComment);

    auto table = tables.begin();
    for (const TableLayout *tableLayout : layout.tables) {
        const GridTable &cells = **table++;
        pugi::xml_node section = root.append_child(tableLayout->section);
        const int used = tableLayout->usedRows(cells);
        for (int row = 1; row <= used; ++row) {
            pugi::xml_node element = section.append_child("row");
            int column = 1;
            for (const TableColumn &tableColumn : tableLayout->columns)
                element.append_attribute(tableColumn.attribute)
                    .set_value(toXmlUtf8(cells.cell(row, column++)).constData());
        }
    }
    if (writeMore)
        writeMore(root);
}

bool columnAccepts(const TableColumn &column, const QString &text)
{
    if (text.isEmpty())
        return true;
    if (column.kind == ColumnKind::CheckBox)
        return text == QLatin1String("Y") || text == QLatin1String("N");
    if (column.items.empty() || column.freeText)
        return true;
    for (const char *item : column.items)
        if (text == QLatin1String(item))
            return true;
    return false;
}

Status saveTableDocument(const QString &path, const DocumentLayout &layout,
                         std::initializer_list<const GridTable *> tables,
                         const std::function<void(pugi::xml_node &root)> &writeMore)
{
    if (const std::optional<DroppedRow> dropped = firstDroppedRow(layout, tables))
        return Error{droppedRowText(path, layout, *dropped) +
                     QCoreApplication::translate("TableDocument", "; nothing is saved")};
    pugi::xml_document doc;
    buildTableDocument(doc, layout, tables, writeMore);
    return saveXmlFile(doc, path);
}
