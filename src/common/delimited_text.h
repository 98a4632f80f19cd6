#pragma once

#include "base/result.h"

// Qt
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// standard
#include <limits>

// Delimited text as RFC 4180 describes it: records of fields separated by one character,
// each record ended by a line break; a field holding the separator, a quote or a line break is
// enclosed in double quotes, and a quote inside such a field is doubled. The same form with a
// tab as separator is what spreadsheet programs put on the clipboard.

// One record as a DelimitedReader reads it.
struct DelimitedRecord
{
    // The fields kept, at most as many as the reader was asked to keep.
    QStringList fields;
    // Every field of the record, kept or not.
    qsizetype fieldCount = 0;
    // The line the record starts on, from 1.
    int line = 0;
};

// How a quote that breaks the rules is read.
enum class QuoteRule
{
    // A file: a quote inside a field that does not begin with one, text after a closing quote
    // and a quote that is never closed are errors naming their line.
    Strict,
    // Clipboard text: such a field is taken literally, quotes included, up to the next
    // separator or line break. Never fails.
    Lenient
};

// Reads text one record at a time, so that a caller stops as soon as it has what it can use
// and never holds more than one record besides the text. CR LF ends a record; LF or CR alone
// is taken as well, and every one of them counts as a line. A line break after the last
// record ends it and starts no new one; an empty text has no records. A blank line is a record
// of one empty field. Line breaks inside quoted fields are kept as they stand.
class DelimitedReader
{
public:
    DelimitedReader(QStringView text, QChar separator, QuoteRule rule);

    // Reads the next record into record, keeping its first keepFields fields; the fields after
    // them are read over and only counted. True when a record was read; false at the end of
    // the text or when its quoting is broken (error() then says where; nothing more is read).
    bool next(DelimitedRecord &record, qsizetype keepFields = kAllFields);

    // "line N: what is wrong" once next() met broken quoting; empty otherwise.
    const QString &error() const { return m_error; }

    static constexpr qsizetype kAllFields = std::numeric_limits<qsizetype>::max();

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    bool endsField(QChar c) const;
    bool fail(int line, const QString &what);
    bool readField(QString *field);
    bool readQuoted(QString *field);

    QStringView m_text;
    QChar m_separator;
    QuoteRule m_rule;
    qsizetype m_pos = 0;
    int m_line = 1;
    bool m_failed = false;
    QString m_error;
};

// Line breaks in a piece of text: CR LF, LF or CR alone, each counted once.
int countLineBreaks(QStringView text);

// Records as read, with the line on which each one starts (from 1), for messages.
struct DelimitedRecords
{
    QList<QStringList> records;
    QList<int> lines;
};

// Every record of text at once, as DelimitedReader reads them. The error text is "line N:
// what is wrong".
Result<DelimitedRecords> parseDelimited(QStringView text, QChar separator, QuoteRule rule);

// Joins records into text: fields separated by separator, each record followed by lineEnd
// (the last one only when endWithLineEnd). A field is enclosed in quotes, its quotes doubled,
// when it holds one of quoteWhen, a quote, CR or LF.
QString formatDelimited(const QList<QStringList> &records, QChar separator, QStringView lineEnd,
                        bool endWithLineEnd, QStringView quoteWhen);

// The separator of a CSV file written by a spreadsheet program: the first comma or semicolon
// outside quotes on the first line (the header row); a comma when there is neither.
QChar guessCsvSeparator(QStringView text);
