#include "common/delimited_text.h"

// standard
#include <optional>

namespace {

constexpr QChar kQuote = u'"';
constexpr QChar kCr = u'\r';
constexpr QChar kLf = u'\n';

bool isLineBreak(QChar c)
{
    return c == kCr || c == kLf;
}

// Line breaks in a piece of text, CR LF counted once.
int lineBreaks(QStringView text)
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

class Reader
{
public:
    Reader(QStringView text, QChar separator, QuoteRule rule)
        : m_text(text), m_separator(separator), m_rule(rule)
    {
    }

    Result<DelimitedRecords> read()
    {
        DelimitedRecords out;
        if (m_text.isEmpty())
            return out;
        QStringList record;
        int recordLine = m_line;
        for (;;) {
            std::optional<QString> field = readField();
            if (!field)
                return Error{m_error};
            record.append(*field);
            if (atEnd()) {
                out.records.append(record);
                out.lines.append(recordLine);
                return out;
            }
            if (m_text[m_pos] == m_separator) {
                ++m_pos;
                continue;
            }
            // a line break ends the record
            if (m_text[m_pos] == kCr && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == kLf)
                ++m_pos;
            ++m_pos;
            ++m_line;
            out.records.append(record);
            out.lines.append(recordLine);
            record.clear();
            recordLine = m_line;
            if (atEnd())
                return out;
        }
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    bool endsField(QChar c) const { return c == m_separator || isLineBreak(c); }

    std::optional<QString> fail(int line, const QString &what)
    {
        m_error = QStringLiteral("line %1: %2").arg(line).arg(what);
        return std::nullopt;
    }

    // The field starting at m_pos; m_pos is left on the separator, the line break or the end.
    std::optional<QString> readField()
    {
        if (!atEnd() && m_text[m_pos] == kQuote) {
            const qsizetype start = m_pos;
            const int startLine = m_line;
            if (std::optional<QString> quoted = readQuoted())
                return quoted;
            if (m_rule == QuoteRule::Strict)
                return std::nullopt;
            // taken literally from its first quote
            m_pos = start;
            m_line = startLine;
        }
        const qsizetype start = m_pos;
        while (!atEnd() && !endsField(m_text[m_pos])) {
            if (m_text[m_pos] == kQuote && m_rule == QuoteRule::Strict)
                return fail(m_line, QStringLiteral("a quote inside a field that does not begin "
                                                   "with a quote (enclose the field in quotes "
                                                   "and double the quote)"));
            ++m_pos;
        }
        return m_text.mid(start, m_pos - start).toString();
    }

    std::optional<QString> readQuoted()
    {
        const int openedOn = m_line;
        ++m_pos; // the opening quote
        QString field;
        for (;;) {
            const qsizetype quote = m_text.indexOf(kQuote, m_pos);
            if (quote < 0)
                return fail(openedOn, QStringLiteral("a quoted field is never closed"));
            const QStringView piece = m_text.mid(m_pos, quote - m_pos);
            field += piece;
            m_line += lineBreaks(piece);
            m_pos = quote + 1;
            if (!atEnd() && m_text[m_pos] == kQuote) {
                field += kQuote; // a doubled quote stands for one
                ++m_pos;
                continue;
            }
            break;
        }
        if (!atEnd() && !endsField(m_text[m_pos]))
            return fail(m_line, QStringLiteral("text after the closing quote of a field"));
        return field;
    }

    QStringView m_text;
    QChar m_separator;
    QuoteRule m_rule;
    qsizetype m_pos = 0;
    int m_line = 1;
    QString m_error;
};

bool needsQuotes(const QString &field, QStringView quoteWhen)
{
    for (const QChar c : field)
        if (c == kQuote || isLineBreak(c) || quoteWhen.contains(c))
            return true;
    return false;
}

} // namespace

Result<DelimitedRecords> parseDelimited(QStringView text, QChar separator, QuoteRule rule)
{
    return Reader(text, separator, rule).read();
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
