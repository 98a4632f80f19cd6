#pragma once

#include "base/result.h"

// Qt
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Delimited text as RFC 4180 describes it: records of fields separated by one character,
// each record ended by a line break; a field holding the separator, a quote or a line break is
// enclosed in double quotes, and a quote inside such a field is doubled. The same form with a
// tab as separator is what spreadsheet programs put on the clipboard.

// Records as read, with the line on which each one starts (from 1), for messages.
struct DelimitedRecords
{
    QList<QStringList> records;
    QList<int> lines;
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

// Splits text into records. CR LF ends a record; LF or CR alone is taken as well. A line
// break after the last record ends it and starts no new one; an empty text has no records.
// A blank line is a record of one empty field. Line breaks inside quoted fields are kept as
// they stand. The error text is "line N: what is wrong".
Result<DelimitedRecords> parseDelimited(QStringView text, QChar separator, QuoteRule rule);

// Joins records into text: fields separated by separator, each record followed by lineEnd
// (the last one only when endWithLineEnd). A field is enclosed in quotes, its quotes doubled,
// when it holds one of quoteWhen, a quote, CR or LF.
QString formatDelimited(const QList<QStringList> &records, QChar separator, QStringView lineEnd,
                        bool endWithLineEnd, QStringView quoteWhen);

// The separator of a CSV file written by a spreadsheet program: the first comma or semicolon
// outside quotes on the first line (the header row); a comma when there is neither.
QChar guessCsvSeparator(QStringView text);
