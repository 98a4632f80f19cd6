#include "common/table_csv.h"

#include "base/atomic_file.h"
#include "common/delimited_text.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

// standard
#include <algorithm>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// Far more than a full table in any form; a bigger file is not an export of one.
constexpr qint64 kMaxCsvBytes = 64 * 1024 * 1024;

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

QString fail(const QString &fileName, const QString &what)
{
    return QStringLiteral("%1: %2").arg(fileName, what);
}

QString failOnLine(const QString &fileName, int line, const QString &what)
{
    return QStringLiteral("%1: line %2: %3").arg(fileName).arg(line).arg(what);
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
            record.append(table.cell(row, column));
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
        return Error{fail(fileName, QStringLiteral("the file is not UTF-8 text; save it from "
                                                   "the spreadsheet program as CSV UTF-8"))};

    // A document value cannot hold a NUL character; it would cut the value short on saving.
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        return Error{failOnLine(fileName, int(text.left(nul).count(QLatin1Char('\n'))) + 1,
                                QStringLiteral("a NUL character, which no table cell can hold"))};

    TableCsvImport result;
    result.separator = guessCsvSeparator(text);
    Result<DelimitedRecords> parsed = parseDelimited(text, result.separator, QuoteRule::Strict);
    if (!parsed)
        return Error{fail(fileName, parsed.error().message)};
    QList<QStringList> &records = parsed->records;
    const QList<int> &lines = parsed->lines;

    // Blank lines hold nothing; a table record always has at least one separator.
    QList<qsizetype> dataRecords;
    for (qsizetype index = 1; index < records.size(); ++index)
        if (!(records[index].size() == 1 && records[index][0].isEmpty()))
            dataRecords.append(index);
    if (records.isEmpty() || (records[0].size() == 1 && records[0][0].isEmpty()))
        return Error{fail(fileName, QStringLiteral("the file has no header row"))};
    const QStringList &header = records[0];

    for (const qsizetype index : dataRecords)
        if (records[index].size() != header.size())
            return Error{failOnLine(fileName, lines[index],
                                    QStringLiteral("the record has %1 fields, the header row %2")
                                        .arg(records[index].size())
                                        .arg(header.size()))};

    // Where each column of the layout stands in the file, -1 when it is not there.
    QList<qsizetype> source(layout.columns.size(), -1);
    for (qsizetype field = 0; field < header.size(); ++field) {
        const QString &name = header[field];
        if (name.isEmpty()) {
            // Spreadsheet programs add an unnamed column after a formatted cell.
            for (const qsizetype index : dataRecords)
                if (!records[index][field].isEmpty())
                    return Error{failOnLine(
                        fileName, lines[index],
                        QStringLiteral("column %1 has no name in the header row but holds "
                                       "values")
                            .arg(field + 1))};
            continue;
        }
        const auto column =
            std::find_if(layout.columns.begin(), layout.columns.end(),
                         [&name](const TableColumn &c) { return name == attributeName(c); });
        if (column == layout.columns.end()) {
            QStringList known;
            for (const TableColumn &c : layout.columns)
                known.append(attributeName(c));
            return Error{failOnLine(fileName, lines[0],
                                    QStringLiteral("unknown column \"%1\"; the table %2 has the "
                                                   "columns %3")
                                        .arg(name, QString::fromLatin1(layout.section),
                                             known.join(QStringLiteral(", "))))};
        }
        const qsizetype at = column - layout.columns.begin();
        if (source[at] >= 0)
            return Error{failOnLine(fileName, lines[0],
                                    QStringLiteral("the column \"%1\" appears twice").arg(name))};
        source[at] = field;
    }
    for (qsizetype at = 0; at < source.size(); ++at) {
        if (source[at] >= 0)
            continue;
        const TableColumn &column = layout.columns[size_t(at)];
        if (column.whenMissing == WhenMissing::Fails)
            return Error{fail(
                fileName, QStringLiteral("the column \"%1\" is missing; the table "
                                         "%2 needs it")
                              .arg(attributeName(column), QString::fromLatin1(layout.section)))};
        result.missingColumns.append(attributeName(column));
    }

    // Empty records at the end are rows a spreadsheet program kept formatted.
    while (!dataRecords.isEmpty() && recordIsEmpty(records[dataRecords.last()]))
        dataRecords.removeLast();
    if (dataRecords.size() > layout.dataRows)
        return Error{failOnLine(fileName, lines[dataRecords[layout.dataRows]],
                                QStringLiteral("the file holds %1 rows; the table %2 has %3")
                                    .arg(dataRecords.size())
                                    .arg(QString::fromLatin1(layout.section))
                                    .arg(layout.dataRows))};

    result.table = layout.emptyTable();
    int row = 1;
    for (const qsizetype index : dataRecords) {
        const QStringList &record = records[index];
        for (qsizetype at = 0; at < source.size(); ++at) {
            const int column = int(at) + 1;
            if (source[at] >= 0)
                result.table.setCell(row, column, record[source[at]]);
            else if (layout.columns[size_t(at)].whenMissing == WhenMissing::No)
                result.table.setCell(row, column, QStringLiteral("N"));
        }
        ++row;
    }
    result.rows = int(dataRecords.size());
    return result;
}

Result<TableCsvImport> readTableCsvFile(const QString &path, const TableLayout &layout)
{
    const QString name = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return Error{fail(name, QStringLiteral("not a file"))};
    if (info.size() > kMaxCsvBytes)
        return Error{fail(name, QStringLiteral("the file is larger than %1 MB; it is not a table")
                                    .arg(kMaxCsvBytes / (1024 * 1024)))};
    const Result<QByteArray> bytes = readWholeFile(path);
    if (!bytes)
        return bytes.error();
    return importTableCsv(*bytes, layout, name);
}
