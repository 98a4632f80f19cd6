#include "common/table_csv.h"

#include "base/atomic_file.h"
#include "common/cell_characters.h"
#include "common/delimited_text.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

// standard
#include <algorithm>
#include <optional>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// Far more than a full table in any form; a bigger file is not an export of one.
constexpr qint64 kMaxCsvBytes = 64 * 1024 * 1024;

// The most columns a spreadsheet program has (16384, column XFD); a header row with more
// fields is not one of its files.
constexpr qsizetype kMaxCsvColumns = 16384;

QString attributeName(const TableColumn &column)
{
    return QString::fromLatin1(column.attribute);
}

bool rowHasText(const GridTable &table, int row)
{
    for (int column = 1; column <= table.lastColumn(); ++column)
        if (!table.cell(row, column).isEmpty())
            return true;
    return false;
}

bool recordIsEmpty(const QStringList &record)
{
    return std::all_of(record.cbegin(), record.cend(),
                       [](const QString &field) { return field.isEmpty(); });
}

// A blank line holds nothing; a table record always has at least one separator.
bool isBlankLine(const DelimitedRecord &record)
{
    return record.fieldCount == 1 && record.fields.first().isEmpty();
}

QString fail(const QString &fileName, const QString &what)
{
    return QStringLiteral("%1: %2").arg(fileName, what);
}

QString failOnLine(const QString &fileName, int line, const QString &what)
{
    return QCoreApplication::translate("TableCsv", "%1: line %2: %3")
        .arg(fileName)
        .arg(line)
        .arg(what);
}

// A spreadsheet program runs a cell that begins with one of these as a formula; it drops a
// leading TAB or CR and looks at what follows.
bool isFormulaStart(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// Whether text, after any apostrophes in front, begins with a formula character.
bool startsLikeFormula(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at] == u'\'')
        ++at;
    return at < text.size() && isFormulaStart(text[at]);
}

// A decimal number with its sign ("-5", "+12.5"): a spreadsheet program reads it as that number
// and runs nothing, as it reads "5".
bool isSignedNumber(QStringView text)
{
    const auto digits = [&text](qsizetype from) {
        qsizetype end = from;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        return end - from;
    };
    if (text.isEmpty() || (text[0] != u'+' && text[0] != u'-'))
        return false;
    const qsizetype whole = digits(1);
    if (whole == 0)
        return false;
    if (1 + whole == text.size())
        return true;
    return text[1 + whole] == u'.' && digits(2 + whole) == text.size() - (2 + whole) &&
           text.size() > 2 + whole;
}

// A cell as exported: one apostrophe in front of what a spreadsheet program would run as a
// formula, so that it shows the text instead. A cell that already begins with apostrophes
// before such a character gets one more, so that the import, which removes one, gives it back
// as it was.
QString exportedCell(const QString &cell)
{
    return startsLikeFormula(cell) && !isSignedNumber(cell) ? QLatin1Char('\'') + cell : cell;
}

// A field as imported: the apostrophe of exportedCell removed, and only that one.
QString importedCell(const QString &field)
{
    return field.startsWith(u'\'') && startsLikeFormula(field) ? field.sliced(1) : field;
}

// The first field of a record holding a character no cell can hold.
struct ForbiddenAt
{
    qsizetype field = -1;
    int line = 0; // the line of the character itself, a quoted field may span several
    QString name;
};

std::optional<ForbiddenAt> findForbidden(const DelimitedRecord &record)
{
    int line = record.line;
    for (qsizetype field = 0; field < record.fields.size(); ++field) {
        const QString &text = record.fields[field];
        if (const qsizetype at = firstForbiddenCellCharacter(text); at >= 0)
            return ForbiddenAt{field, line + countLineBreaks(QStringView(text).first(at)),
                               forbiddenCharacterName(text, at)};
        line += countLineBreaks(text);
    }
    return std::nullopt;
}

} // namespace

QByteArray exportTableCsv(const TableLayout &layout, const GridTable &table)
{
    QList<QStringList> records;
    QStringList header;
    for (const TableColumn &column : layout.columns)
        header.append(attributeName(column));
    records.append(header);

    int last = 0;
    for (int row = table.lastRow(); row >= 1 && last == 0; --row)
        if (rowHasText(table, row))
            last = row;
    const int columns = int(layout.columns.size());
    for (int row = 1; row <= last; ++row) {
        QStringList record;
        for (int column = 1; column <= columns; ++column)
            record.append(exportedCell(table.cell(row, column)));
        records.append(record);
    }
    return kUtf8Bom + formatDelimited(records, u',', u"\r\n", true, u",;").toUtf8();
}

Status writeTableCsvFile(const QString &path, const TableLayout &layout, const GridTable &table)
{
    return writeFileAtomically(path, exportTableCsv(layout, table));
}

Result<TableCsvImport> importTableCsv(const QByteArray &bytes, const TableLayout &layout,
                                      const QString &fileName)
{
    // An exact decoder: a file saved in a local code page must not be read as changed text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QByteArrayView body =
        bytes.startsWith(kUtf8Bom) ? QByteArrayView(bytes).sliced(kUtf8Bom.size()) : bytes;
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return Error{fail(fileName, QCoreApplication::translate(
                                        "TableCsv", "the file is not UTF-8 text; save it from "
                                                    "the spreadsheet program as CSV UTF-8"))};

    TableCsvImport result;
    result.separator = guessCsvSeparator(text);
    // Records are read one at a time and the reading stops at the first fault, at the latest
    // at the first record with values past the table's last row: the work and the memory
    // follow what can be imported, not the size of the file.
    DelimitedReader reader(text, result.separator, QuoteRule::Strict);
    const auto readFault = [&] { return Error{fail(fileName, reader.error())}; };

    DelimitedRecord header;
    if (!reader.next(header, kMaxCsvColumns + 1))
        return reader.error().isEmpty()
                   ? Error{fail(fileName, QCoreApplication::translate(
                                              "TableCsv", "the file has no header row"))}
                   : readFault();
    if (isBlankLine(header))
        return Error{
            fail(fileName, QCoreApplication::translate("TableCsv", "the file has no header row"))};
    if (header.fieldCount > kMaxCsvColumns)
        return Error{failOnLine(
            fileName, header.line,
            QCoreApplication::translate(
                "TableCsv", "the header row has more than %1 columns, more than a spreadsheet "
                            "program writes")
                .arg(kMaxCsvColumns))};
    if (const std::optional<ForbiddenAt> bad = findForbidden(header))
        return Error{failOnLine(fileName, bad->line,
                                QCoreApplication::translate(
                                    "TableCsv", "column %1 of the header row holds %2, which no "
                                                "column name has")
                                    .arg(bad->field + 1)
                                    .arg(bad->name))};

    // Where each column of the layout stands in the file, -1 when it is not there.
    QList<qsizetype> source(layout.columns.size(), -1);
    // The fields of the file that no column of the layout takes: they have no name.
    QList<qsizetype> unnamed;
    for (qsizetype field = 0; field < header.fieldCount; ++field) {
        const QString &name = header.fields[field];
        if (name.isEmpty()) {
            // Spreadsheet programs add an unnamed column after a formatted cell.
            unnamed.append(field);
            continue;
        }
        const auto column =
            std::find_if(layout.columns.begin(), layout.columns.end(),
                         [&name](const TableColumn &c) { return name == attributeName(c); });
        if (column == layout.columns.end()) {
            QStringList known;
            for (const TableColumn &c : layout.columns)
                known.append(attributeName(c));
            return Error{failOnLine(fileName, header.line,
                                    QCoreApplication::translate(
                                        "TableCsv", "unknown column \"%1\"; the table %2 has the "
                                                    "columns %3")
                                        .arg(name, QString::fromLatin1(layout.section),
                                             known.join(QStringLiteral(", "))))};
        }
        const qsizetype at = column - layout.columns.begin();
        if (source[at] >= 0)
            return Error{failOnLine(
                fileName, header.line,
                QCoreApplication::translate("TableCsv", "the column \"%1\" appears twice")
                    .arg(name))};
        source[at] = field;
    }
    for (qsizetype at = 0; at < source.size(); ++at) {
        if (source[at] >= 0)
            continue;
        const TableColumn &column = layout.columns[size_t(at)];
        if (column.whenMissing == WhenMissing::Fails)
            return Error{fail(
                fileName,
                QCoreApplication::translate("TableCsv", "the column \"%1\" is missing; the table "
                                                        "%2 needs it")
                    .arg(attributeName(column), QString::fromLatin1(layout.section)))};
        result.missingColumns.append(attributeName(column));
    }

    result.table = layout.emptyTable();
    // Empty records not yet followed by one with values: rows a spreadsheet program kept
    // formatted when they come last, empty rows of the table when a record with values follows.
    int pendingEmpty = 0;
    DelimitedRecord record;
    while (reader.next(record, header.fieldCount)) {
        if (isBlankLine(record))
            continue;
        if (record.fieldCount != header.fieldCount)
            return Error{failOnLine(fileName, record.line,
                                    QCoreApplication::translate(
                                        "TableCsv", "the record has %1 fields, the header row %2")
                                        .arg(record.fieldCount)
                                        .arg(header.fieldCount))};
        if (recordIsEmpty(record.fields)) {
            ++pendingEmpty;
            continue;
        }
        for (const qsizetype field : unnamed)
            if (!record.fields[field].isEmpty())
                return Error{failOnLine(
                    fileName, record.line,
                    QCoreApplication::translate(
                        "TableCsv", "column %1 has no name in the header row but holds values")
                        .arg(field + 1))};
        const int row = result.rows + pendingEmpty + 1;
        if (row > layout.dataRows)
            return Error{failOnLine(
                fileName, record.line,
                QCoreApplication::translate("TableCsv", "the file holds more rows than the %1 of "
                                                        "the table %2")
                    .arg(layout.dataRows)
                    .arg(QString::fromLatin1(layout.section)))};
        if (const std::optional<ForbiddenAt> bad = findForbidden(record))
            return Error{failOnLine(
                fileName, bad->line,
                QCoreApplication::translate("TableCsv", "row %1, column \"%2\" holds %3, which no "
                                                        "table cell can hold")
                    .arg(row)
                    .arg(header.fields[bad->field], bad->name))};
        for (qsizetype at = 0; at < source.size(); ++at) {
            const int column = int(at) + 1;
            if (source[at] >= 0)
                result.table.setCell(row, column, importedCell(record.fields[source[at]]));
            else if (layout.columns[size_t(at)].whenMissing == WhenMissing::No)
                result.table.setCell(row, column, QStringLiteral("N"));
        }
        // The empty rows before it are rows of the table too.
        for (int empty = row - pendingEmpty; empty < row; ++empty)
            for (qsizetype at = 0; at < source.size(); ++at)
                if (source[at] < 0 && layout.columns[size_t(at)].whenMissing == WhenMissing::No)
                    result.table.setCell(empty, int(at) + 1, QStringLiteral("N"));
        result.rows = row;
        pendingEmpty = 0;
    }
    if (!reader.error().isEmpty())
        return readFault();
    return result;
}

Result<TableCsvImport> readTableCsvFile(const QString &path, const TableLayout &layout)
{
    const QString name = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return Error{fail(name, QCoreApplication::translate("TableCsv", "not a file"))};
    if (info.size() > kMaxCsvBytes)
        return Error{fail(name, QCoreApplication::translate(
                                    "TableCsv", "the file is larger than %1 MB; it is not a table")
                                    .arg(kMaxCsvBytes / (1024 * 1024)))};
    const Result<QByteArray> bytes = readWholeFile(path);
    if (!bytes)
        return bytes.error();
    return importTableCsv(*bytes, layout, name);
}
