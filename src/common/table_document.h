#pragma once

#include "base/result.h"
#include "common/grid_table.h"

// Qt
#include <QString>

// standard
#include <functional>
#include <initializer_list>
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
};

// A table document: its root element and its tables, in document order.
struct DocumentLayout
{
    const char *root;
    std::span<const TableLayout *const> tables;
};

// The cell text without the blanks and control characters around it.
QString trimmedCell(const QString &text);
// A cell counts as empty when nothing but blanks and control characters is in it.
bool isBlankCell(const QString &text);

// The comment every table document carries after its root element.
inline constexpr const char *kDocumentVersionComment = "SW_VERSION = 1.001";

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
