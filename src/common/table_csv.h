#pragma once

#include "base/result.h"
#include "common/grid_table.h"
#include "common/table_document.h"

// Qt
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

// One table as a CSV file for spreadsheet programs: a header row with the attribute names of
// the document in column order, hidden columns included, then one record per data row from
// row 1 to the last row holding any text. Comma separated, CR LF line ends, UTF-8 with a
// byte-order mark (without it spreadsheet programs read the file in the local code page).
// Fields holding a comma, a semicolon, a quote or a line break are quoted, so the file also
// reads the same in programs that split at semicolons. A cell that a spreadsheet program would
// run as a formula (it begins with =, +, -, @, TAB or CR, after any apostrophes) is written
// with an apostrophe in front, unless it is a signed decimal number such as "-5".
QByteArray exportTableCsv(const TableLayout &layout, const GridTable &table);

// exportTableCsv written to path atomically; the error names the file.
Status writeTableCsvFile(const QString &path, const TableLayout &layout, const GridTable &table);

// A table read from a CSV file.
struct TableCsvImport
{
    // A full table of the layout: the records from row 1, every other row empty.
    GridTable table;
    // The data records read.
    int rows = 0;
    // Columns of the layout the file does not have; their cells got what the document gives a
    // missing attribute (empty, or "N" for some check boxes).
    QStringList missingColumns;
    QChar separator;
};

// Reads a CSV file's bytes into a table of layout. Accepts what spreadsheet programs write:
// comma or semicolon separators (taken from the header row), quoted fields with line breaks,
// a UTF-8 byte-order mark, CR LF, LF or CR line ends, blank lines anywhere (read over) and empty
// records after the last row (rows kept formatted, read over however many; between rows they
// are empty rows). Columns are matched by header name, in any order; a column without a name
// and without values is ignored. A field that begins with apostrophes before one of the
// formula characters of the export loses its first apostrophe; other cell texts are taken as
// they stand, blanks included. The records are read one at a time and the reading stops at the
// first fault. Errors name fileName and, where there is one, the line: text that is not UTF-8,
// broken quoting, an unknown or repeated column, a missing column the document requires, a
// header row of more than 16384 columns, a record whose field count differs from the
// header's, a record with values past the last row of the table (refused there, the rest
// unread), a character no cell can hold (cell_characters.h; the row and column named).
Result<TableCsvImport> importTableCsv(const QByteArray &bytes, const TableLayout &layout,
                                      const QString &fileName);

// Reads the file at path and imports it; the file is only read.
Result<TableCsvImport> readTableCsvFile(const QString &path, const TableLayout &layout);
