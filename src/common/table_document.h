#pragma once

#include "base/result.h"
#include "common/grid_table.h"

// Qt
#include <QString>

// standard
#include <functional>
#include <initializer_list>
#include <optional>
#include <pugixml.hpp>
#include <span>

// What a row gets when its document leaves one of its attributes out.
enum class WhenMissing
{
    Fails, // the attribute is required: the load fails
    Empty, // the cell stays empty
    No     // the check box reads unchecked ("N")
};

// One column of a table document: grid column c (from 1) is stored as attribute c - 1 of a
// row element, in this order.
struct TableColumn
{
    const char *attribute;
    ColumnKind kind;
    WhenMissing whenMissing;
    // The items a pick list offers; with freeText the list only suggests and any text may be
    // typed (the Template column), otherwise a cell holds one of the items or nothing.
    std::span<const char *const> items = {};
    bool freeText = false;
};

// Whether a cell of column may be given text from outside the editor (a paste): a check box
// holds "Y", "N" or nothing, a pick list without free text one of its items or nothing, any
// other column any text.
bool columnAccepts(const TableColumn &column, const QString &text);

// One table of a document: the section element holding its rows, the number of data rows of
// its grid, the column whose blank cell ends the table, and its columns after the row-label
// column.
struct TableLayout
{
    const char *section;
    int dataRows;
    int keyColumn;
    std::span<const TableColumn> columns;

    // A table of full size with every data cell empty and the row numbers in column 0.
    GridTable emptyTable() const;
    // The rows that are in use: those before the first row whose key cell is blank.
    int usedRows(const GridTable &table) const;
    // The first row that holds data (GridTable::holdsData) after the rows in use, which a
    // save would drop without a word; 0 when every row after them is empty.
    int firstDroppedRow(const GridTable &table) const;
    // Empties every row after the rows in use: the table as a save writes it.
    void clearRowsAfterEnd(GridTable &table) const;
};

// A table document: its root element and its tables, in document order.
struct DocumentLayout
{
    const char *root;
    std::span<const TableLayout *const> tables;
};

// A row that holds data after the end of its table, which a save would drop.
struct DroppedRow
{
    int table = 0;    // which table of the document, in layout order
    int blankRow = 0; // the first row with a blank key cell: the end of the table
    int row = 0;      // the first row from there on that holds data (blankRow itself, or later)

    friend bool operator==(const DroppedRow &, const DroppedRow &) = default;
};

// The first row of the document's tables (in layout order) that a save would drop.
std::optional<DroppedRow> firstDroppedRow(const DocumentLayout &layout,
                                          std::initializer_list<const GridTable *> tables);

// "PATH: row 7 of Transmit_PDO holds data, but row 1 has an empty COB-ID, which ends the
// table: the row would be lost", naming the document at path, the section and the key (when
// the row is the one with the empty key: "row 7 of Transmit_PDO holds data but has an empty
// COB-ID, ...").
QString droppedRowText(const QString &path, const DocumentLayout &layout,
                       const DroppedRow &dropped);

// The comment every table document carries after its root element.
inline constexpr const char *kDocumentVersionComment = "SW_VERSION = 1.001";

// The row limit of a table, which every reader of its document applies alike (the editors,
// the check, the compile, the data sheet, the CSV export): every child node of section is a
// row, and more than layout.dataRows of them are refused. The error names the file at path,
// the line of the first row beyond the limit and the section. Gives the number of rows.
Result<int> checkRowCount(const pugi::xml_node &section, const TableLayout &layout,
                          const QString &path);

// Reads the document at path into tables (one per layout table, in layout order; each must be
// an emptyTable() of its layout). A file that does not exist leaves the tables empty and is not
// an error. readMore, when given, reads the values outside the tables from the root element.
// A document that cannot be parsed, lacks a section, has a row without a required attribute or
// more rows than its table gives an error naming the file, the line and what is wrong. The
// file is only read.
Status loadTableDocument(const QString &path, const DocumentLayout &layout,
                         std::initializer_list<GridTable *> tables,
                         const std::function<void(const pugi::xml_node &root)> &readMore = {});

// loadTableDocument on a document already parsed from the file at path (path names the file in
// errors and gives the line of a fault).
Status readTableDocument(const pugi::xml_document &doc, const QString &path,
                         const DocumentLayout &layout, std::initializer_list<GridTable *> tables,
                         const std::function<void(const pugi::xml_node &root)> &readMore = {});

// Builds the document: the root, the version comment after it, then each table's section with
// one row element per used row, every attribute in column order with the cell text as it is.
// writeMore, when given, appends the values outside the tables to the root.
void buildTableDocument(pugi::xml_document &doc, const DocumentLayout &layout,
                        std::initializer_list<const GridTable *> tables,
                        const std::function<void(pugi::xml_node &root)> &writeMore = {});

// Builds the document (buildTableDocument) and writes it to path with saveXmlFile. A save
// never drops data without a word: when a row that holds data comes after the end of its
// table, nothing is written and the error names the file, the table and the rows (a caller
// that has asked the user empties such rows first, clearRowsAfterEnd).
Status saveTableDocument(const QString &path, const DocumentLayout &layout,
                         std::initializer_list<const GridTable *> tables,
                         const std::function<void(pugi::xml_node &root)> &writeMore = {});
