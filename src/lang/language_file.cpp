#include "lang/language_file.h"

#include "base/atomic_file.h"

// Qt
#include <QByteArrayView>
#include <QDir>
#include <QStringDecoder>

// standard
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

constexpr char16_t kTextMark = u'\u00B6'; // "¶": marks where a text begins and ends
constexpr QStringView kCommentMark = u"/#/";
constexpr QStringView kLinePrefix = u"STR";
// No text of the program comes near this length. A longer line can only be junk: it is
// skipped whole, so a damaged file never makes the reader hold more than this of one line.
constexpr qsizetype kMaxLineLength = 1024 * 1024;

// Windows-1252 bytes 0x80 to 0x9F; the other bytes are their Latin-1 characters. The five
// bytes the code page leaves undefined keep their own value, as Windows maps them.
constexpr std::array<char16_t, 32> kWindows1252Block80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

enum class Encoding
{
    Utf8,
    Utf16LE,
    Utf16BE,
    Windows1252
};

// The texts a language file sets, by index; a later line for an index replaces an earlier.
using Overrides = std::vector<std::optional<QString>>;

// The encoding that the byte-order mark at the start of bytes selects, and the mark's length.
std::pair<Encoding, qsizetype> detectEncoding(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {Encoding::Utf8, 3};
    if (bytes.startsWith("\xFF\xFE"))
        return {Encoding::Utf16LE, 2};
    if (bytes.startsWith("\xFE\xFF"))
        return {Encoding::Utf16BE, 2};
    return {Encoding::Windows1252, 0};
}

// Turns the bytes of a file into text chunk by chunk; a character split between two chunks
// comes out whole. Invalid UTF-8 becomes U+FFFD; a lone last byte of UTF-16 is dropped.
class ChunkDecoder
{
public:
    explicit ChunkDecoder(Encoding encoding) : m_encoding(encoding)
    {
        // The mark itself was skipped; a second one belongs to the text.
        const auto flags = QStringConverter::Flag::ConvertInitialBom;
        if (encoding == Encoding::Utf8)
            m_decoder = QStringDecoder(QStringConverter::Utf8, flags);
        else if (encoding == Encoding::Utf16LE)
            m_decoder = QStringDecoder(QStringConverter::Utf16LE, flags);
        else if (encoding == Encoding::Utf16BE)
            m_decoder = QStringDecoder(QStringConverter::Utf16BE, flags);
    }

    QString decode(QByteArrayView bytes)
    {
        if (m_encoding != Encoding::Windows1252)
            return m_decoder.decode(bytes);
        QString text(bytes.size(), Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        for (const char byte : bytes) {
            const auto value = static_cast<unsigned char>(byte);
            *out++ = value >= 0x80 && value <= 0x9F ? kWindows1252Block80[value - 0x80]
                                                    : char16_t(value);
        }
        return text;
    }

private:
    Encoding m_encoding;
    QStringDecoder m_decoder;
};

// Cuts decoded text into lines at CR and at LF. A CR LF pair leaves an empty line between
// the two, which the reader ignores like every empty line.
class LineSplitter
{
public:
    template <typename OnLine> void feed(QStringView text, OnLine &&onLine)
    {
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != u'\n' && text[i] != u'\r')
                continue;
            append(text.sliced(start, i - start));
            endLine(onLine);
            start = i + 1;
        }
        append(text.sliced(start));
    }

    template <typename OnLine> void finish(OnLine &&onLine) { endLine(onLine); }

private:
    void append(QStringView part)
    {
        if (m_skipping)
            return;
        if (m_line.size() + part.size() > kMaxLineLength) {
            m_line.clear();
            m_line.squeeze();
            m_skipping = true;
            return;
        }
        m_line.append(part);
    }

    template <typename OnLine> void endLine(OnLine &&onLine)
    {
        if (!m_skipping)
            onLine(QStringView(m_line));
        m_line.clear();
        m_skipping = false;
    }

    QString m_line;
    bool m_skipping = false;
};

// Blanks and control characters (everything up to U+0020) off both ends.
QStringView trimmed(QStringView text)
{
    while (!text.isEmpty() && text.front().unicode() <= 0x20)
        text = text.sliced(1);
    while (!text.isEmpty() && text.back().unicode() <= 0x20)
        text.chop(1);
    return text;
}

// A decimal integer with an optional sign. Values beyond any index are clamped, so they still
// fall outside the table.
std::optional<long long> parseDecimal(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    constexpr long long kClamp = 1'000'000'000;
    long long value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = std::min(kClamp, value * 10 + (c.unicode() - u'0'));
    }
    return negative ? -value : value;
}

// The text with every unpaired surrogate replaced by U+FFFD, so that it is valid Unicode and
// can be written out again as UTF-8.
QString withPairedSurrogates(QStringView text)
{
    QString result = text.toString();
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result[i];
        if (c.isHighSurrogate() && i + 1 < result.size() && result[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            result[i] = QChar::ReplacementCharacter;
    }
    return result;
}

// One line of a language file: "STR", the index, a blank, "=", the text, an optional
// "/#/" comment. Any other line is ignored.
void readLine(QStringView line, Overrides &overrides)
{
    line = trimmed(line);
    if (!line.startsWith(kLinePrefix))
        return;
    const qsizetype equals = line.indexOf(u'=');
    // The index stands between "STR" and the character before "=", which is normally a blank;
    // without that blank the last digit of the index is lost.
    const qsizetype indexLength = equals - 1 - kLinePrefix.size();
    if (equals < 0 || indexLength <= 0)
        return;
    const std::optional<long long> index =
        parseDecimal(trimmed(line.sliced(kLinePrefix.size(), indexLength)));
    if (!index || *index < 0 || *index >= StringTable::kLanguageLimit)
        return;

    QStringView text = trimmed(line.sliced(equals + 1));
    if (text.isEmpty())
        return;
    if (const qsizetype comment = text.indexOf(kCommentMark); comment >= 0) {
        text = trimmed(text.first(comment));
        if (text.isEmpty())
            return;
    }
    // The marks keep blanks at either end of a text: "¶ to ¶" is " to ", "¶¶" an empty text.
    if (text.startsWith(QChar(kTextMark)))
        text = text.sliced(1);
    if (const qsizetype mark = text.indexOf(QChar(kTextMark)); mark >= 0)
        text = text.first(mark);
    overrides[std::size_t(*index)] = withPairedSurrogates(text);
}

// The texts that the language file at path sets; none when it cannot be opened or read.
std::optional<Overrides> readLanguageFile(const QString &path)
{
    // a pipe, a device or an endless file is never read: only a regular file of bounded size
    const Result<QByteArray> content = readRegularFile(path, ReadLimit::kLanguageFile);
    if (!content)
        return std::nullopt;
    const QByteArrayView bytes(*content);

    Overrides overrides(static_cast<std::size_t>(StringTable::kLanguageLimit));
    const auto onLine = [&overrides](QStringView line) { readLine(line, overrides); };
    LineSplitter lines;
    const auto [encoding, markLength] = detectEncoding(bytes);
    ChunkDecoder decoder(encoding);
    lines.feed(decoder.decode(bytes.sliced(markLength)), onLine);
    lines.finish(onLine);
    return overrides;
}

void applyOverrides(StringTable &table, const Overrides &overrides)
{
    for (std::size_t index = 0; index < overrides.size(); ++index)
        if (overrides[index])
            table.setText(int(index), *overrides[index]);
}

// The file of a language: directly in the language folder, never anywhere else.
std::optional<QString> languageFilePath(const QString &languageFolder, const QString &language)
{
    if (!isLanguageName(language))
        return std::nullopt;
    return QDir(languageFolder).filePath(language + QStringLiteral(".lng"));
}

std::optional<Overrides> readLanguage(const QString &languageFolder, const QString &language)
{
    const std::optional<QString> path = languageFilePath(languageFolder, language);
    return path ? readLanguageFile(*path) : std::nullopt;
}

} // namespace

bool isLanguageName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // separators and drive marks of every platform, and characters no file name holds
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

void Fill_Default_Strings(StringTable &table)
{
    table.resetToBuiltIn();
}

void Apply_Language_File(StringTable &table, const QString &path)
{
    if (const std::optional<Overrides> overrides = readLanguageFile(path))
        applyOverrides(table, *overrides);
}

void Load_Language(StringTable &table, const QString &languageFolder, QString &language)
{
    Fill_Default_Strings(table);
    if (const auto own = readLanguage(languageFolder, language)) {
        applyOverrides(table, *own);
        return;
    }
    language = QStringLiteral("English");
    if (const auto english = readLanguage(languageFolder, language))
        applyOverrides(table, *english);
}
