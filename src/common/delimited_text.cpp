#include "common/delimited_text.h"

// Qt
#include <QCoreApplication>

// standard
#include <utility>

namespace {

constexpr QChar kQuote = u'"';
constexpr QChar kCr = u'\r';
constexpr QChar kLf = u'\n';

bool isLineBreak(QChar c)
{
    return c == kCr || c == kLf;
}

bool needsQuotes(const QString &field, QStringView quoteWhen)
{
    for (const QChar c : field)
        if (c == kQuote || isLineBreak(c) || quoteWhen.contains(c))
            return true;
    return false;
}

} // namespace

int countLineBreaks(QStringView text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == kLf)
            ++count;
        else if (text[i] == kCr && (i + 1 == text.size() || text[i + 1] != kLf))
            ++count;
    }
    return count;
}

DelimitedReader::DelimitedReader(QStringView text, QChar separator, QuoteRule rule)
    : m_text(text), m_separator(separator), m_rule(rule)
{
}

bool DelimitedReader::next(DelimitedRecord &record, qsizetype keepFields)
{
    record.fields.clear();
    record.fieldCount = 0;
    record.line = m_line;
    if (m_failed || atEnd())
        return false;
    QString field;
    for (;;) {
        const bool keep = record.fieldCount < keepFields;
        if (!readField(keep ? &field : nullptr))
            return false;
        if (keep)
            record.fields.append(std::move(field));
        ++record.fieldCount;
        if (atEnd())
            return true;
        if (m_text[m_pos] == m_separator) {
            ++m_pos;
            continue;
        }
        // a line break ends the record
        if (m_text[m_pos] == kCr && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == kLf)
            ++m_pos;
        ++m_pos;
        ++m_line;
        return true;
    }
}

bool DelimitedReader::endsField(QChar c) const
{
    return c == m_separator || isLineBreak(c);
}

bool DelimitedReader::fail(int line, const QString &what)
{
    m_failed = true;
    m_error = QCoreApplication::translate("DelimitedText", "line %1: %2").arg(line).arg(what);
    return false;
}

// The field starting at m_pos into *field (read over when field is null); m_pos is left on the
// separator, the line break or the end.
bool DelimitedReader::readField(QString *field)
{
    if (!atEnd() && m_text[m_pos] == kQuote) {
        const qsizetype start = m_pos;
        const int startLine = m_line;
        if (readQuoted(field))
            return true;
        if (m_rule == QuoteRule::Strict)
            return false;
        // taken literally from its first quote
        m_failed = false;
        m_error.clear();
        m_pos = start;
        m_line = startLine;
    }
    const qsizetype start = m_pos;
    while (!atEnd() && !endsField(m_text[m_pos])) {
        if (m_text[m_pos] == kQuote && m_rule == QuoteRule::Strict)
            return fail(m_line, QCoreApplication::translate(
                                    "DelimitedText", "a quote inside a field that does not begin "
                                                     "with a quote (enclose the field in quotes "
                                                     "and double the quote)"));
        ++m_pos;
    }
    if (field)
        *field = m_text.sliced(start, m_pos - start).toString();
    return true;
}

bool DelimitedReader::readQuoted(QString *field)
{
    const int openedOn = m_line;
    ++m_pos; // the opening quote
    if (field)
        field->clear();
    for (;;) {
        const qsizetype quote = m_text.indexOf(kQuote, m_pos);
        if (quote < 0)
            return fail(openedOn, QCoreApplication::translate("DelimitedText",
                                                              "a quoted field is never closed"));
        const QStringView piece = m_text.sliced(m_pos, quote - m_pos);
        if (field)
            *field += piece;
        m_line += countLineBreaks(piece);
        m_pos = quote + 1;
        if (!atEnd() && m_text[m_pos] == kQuote) {
            if (field)
                *field += kQuote; // a doubled quote stands for one
            ++m_pos;
            continue;
        }
        break;
    }
    if (!atEnd() && !endsField(m_text[m_pos]))
        return fail(m_line, QCoreApplication::translate("DelimitedText",
                                                        "text after the closing quote of a field"));
    return true;
}

Result<DelimitedRecords> parseDelimited(QStringView text, QChar separator, QuoteRule rule)
{
    DelimitedReader reader(text, separator, rule);
    DelimitedRecords out;
    DelimitedRecord record;
    while (reader.next(record)) {
        out.records.append(record.fields);
        out.lines.append(record.line);
    }
    if (!reader.error().isEmpty())
        return Error{reader.error()};
    return out;
}

QString formatDelimited(const QList<QStringList> &records, QChar separator, QStringView lineEnd,
                        bool endWithLineEnd, QStringView quoteWhen)
{
    QString text;
    for (qsizetype r = 0; r < records.size(); ++r) {
        const QStringList &record = records[r];
        for (qsizetype f = 0; f < record.size(); ++f) {
            if (f > 0)
                text += separator;
            const QString &field = record[f];
            if (needsQuotes(field, quoteWhen)) {
                text += kQuote;
                text += QString(field).replace(kQuote, QStringLiteral("\"\""));
                text += kQuote;
            } else {
                text += field;
            }
        }
        if (endWithLineEnd || r + 1 < records.size())
            text += lineEnd;
    }
    return text;
}

QChar guessCsvSeparator(QStringView text)
{
    bool quoted = false;
    for (const QChar c : text) {
        if (c == kQuote)
            quoted = !quoted;
        else if (!quoted && isLineBreak(c))
            break;
        else if (!quoted && (c == u',' || c == u';'))
            return c;
    }
    return u',';
}
