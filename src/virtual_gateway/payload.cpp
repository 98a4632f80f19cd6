/*
 * Converts between the bytes of a data area and the text of MQTT payloads for the five data types,
 * and matches templates and topic filters. sizeProblem is the gate: formatValue and parseValue
 * take a length it accepts, and receivedValue checks the length before it matches the template and
 * parses. An outgoing value goes through formatValue and then fillTemplate. An incoming one uses
 * the parts that splitInputTemplate made once per row, then goes through matchTemplate and
 * parseValue for each payload. Numbers are little-endian, with byte 0 the least significant.
 */
#include "virtual_gateway/payload.h"

#include "common/value_helpers.h"

// Qt
#include <QString>
#include <QtEndian>

// standard
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace payload {

std::optional<DataType> dataTypeOf(quint32 code)
{
    // Codes 0 ... 4 convert directly to the enum; anything above is no type.
    if (code > 4)
        return std::nullopt;
    return DataType(code);
}

QString dataTypeName(DataType type)
{
    switch (type) {
    case DataType::String:
        return QStringLiteral("String");
    case DataType::Int:
        return QStringLiteral("Int");
    case DataType::Float:
        return QStringLiteral("Float");
    case DataType::Base64:
        return QStringLiteral("Base64");
    case DataType::SInt:
        return QStringLiteral("SInt");
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

QString sizeProblem(DataType type, quint32 length)
{
    switch (type) {
    case DataType::Int:
        // Int takes only these four sizes, while SInt below takes any size from 1 to 8.
        if (length == 1 || length == 2 || length == 4 || length == 8)
            return QString();
        return QStringLiteral("Int takes 1, 2, 4 or 8 bytes, not %1").arg(length);
    case DataType::SInt:
        if (length >= 1 && length <= 8)
            return QString();
        return QStringLiteral("SInt takes 1 to 8 bytes, not %1").arg(length);
    case DataType::Float:
        if (length == 4 || length == 8)
            return QString();
        return QStringLiteral("Float takes 4 or 8 bytes, not %1").arg(length);
    case DataType::String:
    case DataType::Base64:
        if (length >= 1)
            return QString();
        return QStringLiteral("%1 takes at least 1 byte, not 0").arg(dataTypeName(type));
    }
    return QString();
}

namespace {

quint64 unsignedOf(QByteArrayView bytes)
{
    quint64 value = 0;
    // The last byte is shifted in first, which reads little-endian: bytes 34 12 give 0x1234.
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[i]);
    return value;
}

QByteArray bytesOf(quint64 value, quint32 length)
{
    QByteArray bytes(qsizetype(length), '\0');
    // Bits above length bytes are dropped: 0x1234 in 1 byte gives 34.
    for (quint32 i = 0; i < length; ++i) {
        bytes[i] = char(value & 0xFF);
        value >>= 8;
    }
    return bytes;
}

template <typename F> QByteArray floatText(F value)
{
    // NaN is written by hand; every other value, infinities included, comes from std::to_chars,
    // which gives the shortest text that reads back to the same value.
    if (std::isnan(value))
        return "nan";
    char buffer[64];
    const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, end.ptr - buffer);
}

QByteArrayView trimmed(QByteArrayView text)
{
    // Only spaces and tabs are trimmed, not line breaks.
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

Error notA(const char *what, QByteArrayView text)
{
    return Error{QStringLiteral("\"%1\" is not %2")
                     .arg(QString::fromUtf8(text.toByteArray()), QLatin1String(what))};
}

// Digits in base 10 or 16 into a 64-bit value; nothing on any other character or overflow.
std::optional<quint64> digitsValue(QByteArrayView digits, int base)
{
    // from_chars must use every character, so "12a" and " 12" both fail, and its range error
    // covers values above 2^64 - 1.
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    const std::from_chars_result r =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

Result<QByteArray> parseInteger(bool isSigned, quint32 length, QByteArrayView text)
{
    // Hex text is taken as raw bits with no sign, and only has to fit in length bytes: for SInt,
    // "0xFF" in 1 byte is accepted as FF, which formatValue shows as -1.
    const char *what = isSigned ? "a signed integer" : "an unsigned integer";
    const QByteArrayView number = trimmed(text);
    const int bits = int(length) * 8;
    // 64 bits are handled apart, because shifting a 64-bit 1 by 64 is undefined.
    const quint64 mask = bits >= 64 ? ~quint64(0) : (quint64(1) << bits) - 1;
    if (number.startsWith("0x") || number.startsWith("0X")) {
        const std::optional<quint64> value = digitsValue(number.sliced(2), 16);
        if (!value)
            return notA(what, text);
        if ((*value & ~mask) != 0)
            return Error{QStringLiteral("%1 does not fit into %2")
                             .arg(QString::fromUtf8(number.toByteArray()),
                                  countText(length, "byte", "bytes"))};
        return bytesOf(*value, length);
    }
    bool negative = false;
    QByteArrayView digits = number;
    // '+' is stripped for both kinds but '-' only for signed ones, so for Int "-5" reaches
    // from_chars on an unsigned value and fails there; a second sign, as in "+-5", is refused at
    // once because from_chars takes no '+'.
    if (digits.startsWith('+') || (isSigned && digits.startsWith('-'))) {
        negative = digits.front() == '-';
        digits = digits.sliced(1);
    }
    if (digits.startsWith('+') || digits.startsWith('-'))
        return notA(what, text);
    const std::optional<quint64> magnitude = digitsValue(digits, 10);
    if (!magnitude)
        return notA(what, text);
    const QString shown = QString::fromUtf8(number.toByteArray());
    if (!isSigned) {
        if ((*magnitude & ~mask) != 0)
            return Error{QStringLiteral("%1 does not fit into %2")
                             .arg(shown, countText(length, "byte", "bytes"))};
        return bytesOf(*magnitude, length);
    }
    // the signed range of `bits` bits: -2^(bits-1) ... 2^(bits-1) - 1
    const quint64 limit = quint64(1) << (bits - 1);
    // With length 1 the limit is 128: "-128" passes and "128" does not.
    if (negative ? *magnitude > limit : *magnitude >= limit)
        return Error{QStringLiteral("%1 does not fit into %2")
                         .arg(shown, countText(length, "signed byte", "signed bytes"))};
    // The negation wraps in 64 bits and the mask keeps length bytes: -128 becomes ...FF80 and is
    // stored as 80.
    const quint64 value = negative ? quint64(0) - *magnitude : *magnitude;
    return bytesOf(value & mask, length);
}

Result<QByteArray> parseFloat(quint32 length, QByteArrayView text)
{
    const QByteArrayView number = trimmed(text);
    double value = 0;
    const char *begin = number.data();
    const char *end = begin + number.size();
    // from_chars takes no leading '+', so one is skipped by hand; a double range error, as for
    // "1e400", is reported like unreadable text.
    if (begin != end && *begin == '+')
        ++begin;
    const std::from_chars_result r = std::from_chars(begin, end, value);
    if (number.isEmpty() || r.ec != std::errc() || r.ptr != end)
        return notA("a floating-point number", text);
    // An 8-byte Float keeps the double's bits as they are.
    if (length == 8)
        return bytesOf(std::bit_cast<quint64>(value), 8);
    // Read again as a float, not the double rounded again: the shortest text of a float near
    // the top of its range ("3.4028235e+38") is above the largest float as a double, and a
    // double halfway between two floats would round the wrong way.
    float single = 0;
    const std::from_chars_result s = std::from_chars(begin, end, single);
    // A range error from the float parse is settled by the double's size: above the largest float
    // it is refused, and otherwise the double is converted.
    if (s.ec == std::errc::result_out_of_range) {
        if (std::fabs(value) > double(std::numeric_limits<float>::max()))
            return Error{QStringLiteral("%1 is too large for a 4-byte Float")
                             .arg(QString::fromUtf8(number.toByteArray()))};
        single = float(value); // below the smallest float: zero or a subnormal
    }
    return bytesOf(std::bit_cast<quint32>(single), 4);
}

} // namespace

QByteArray formatValue(DataType type, QByteArrayView bytes)
{
    switch (type) {
    case DataType::Int:
        // Int is unsigned: FF in 1 byte gives 255.
        return QByteArray::number(unsignedOf(bytes));
    case DataType::SInt: {
        const int bits = int(bytes.size()) * 8;
        quint64 value = unsignedOf(bytes);
        // The top bit of the bytes sets the sign: FF in 1 byte fills the 56 bits above with ones
        // and prints -1, and at 8 bytes the cast alone does it.
        if (bits < 64 && (value >> (bits - 1)) & 1)
            value |= ~quint64(0) << bits; // extend the sign
        return QByteArray::number(qint64(value));
    }
    case DataType::Float:
        if (bytes.size() == 4)
            return floatText(std::bit_cast<float>(quint32(unsignedOf(bytes))));
        return floatText(std::bit_cast<double>(unsignedOf(bytes)));
    case DataType::String: {
        const qsizetype zero = bytes.indexOf('\0');
        // Text ends at the first zero byte, so the padding parseValue adds is dropped; bytes that
        // are not UTF-8 come back as replacement characters after the round trip through QString.
        return QString::fromUtf8(zero < 0 ? bytes : bytes.first(zero)).toUtf8();
    }
    case DataType::Base64:
        return bytes.toByteArray().toBase64();
    }
    return QByteArray();
}

Result<QByteArray> parseValue(DataType type, quint32 length, QByteArrayView text)
{
    switch (type) {
    case DataType::Int:
        return parseInteger(false, length, text);
    case DataType::SInt:
        return parseInteger(true, length, text);
    case DataType::Float:
        return parseFloat(length, text);
    case DataType::String: {
        // The text is cut or padded with zero bytes to exactly length, counting bytes and not
        // characters: "hi" in 4 bytes gives 68 69 00 00.
        QByteArray bytes = text.first(std::min(text.size(), qsizetype(length))).toByteArray();
        bytes.resize(qsizetype(length), '\0');
        return bytes;
    }
    case DataType::Base64: {
        const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
            trimmed(text).toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
        // Any decoding error aborts; only spaces and tabs around the text are dropped first.
        if (!decoded)
            return notA("Base64", text);
        // The decoded size must equal the row's length exactly, neither shorter nor longer.
        if (decoded.decoded.size() != qsizetype(length))
            return Error{QStringLiteral("the Base64 text gives %1; the row takes %2")
                             .arg(countText(decoded.decoded.size(), "byte", "bytes"),
                                  QString::number(length))};
        return decoded.decoded;
    }
    }
    return Error{QStringLiteral("unknown data type")};
}

QByteArray fillTemplate(QByteArrayView templ, QByteArrayView value)
{
    QByteArray result = templ.toByteArray();
    // Every occurrence of the value keyword is replaced, not only the first.
    return result.replace(kValueKeyword, value);
}

bool hasBitFields(QByteArrayView templ)
{
    const qsizetype first = templ.indexOf('@');
    // True once the template holds two '@' anywhere; a single '@' is plain text.
    return first >= 0 && templ.indexOf('@', first + 1) > first;
}

Result<InputTemplate> splitInputTemplate(QByteArrayView templ)
{
    if (hasBitFields(templ))
        return Error{QStringLiteral("the template holds bit fields (@...@), which are not "
                                    "simulated")};
    // An empty template gives empty before and after parts, so matchTemplate takes the whole
    // payload as the value.
    if (templ.isEmpty())
        return InputTemplate{};
    const qsizetype at = templ.indexOf(kValueKeyword);
    if (at < 0)
        return Error{QStringLiteral("the template holds no $VALUE$, so no value can be taken "
                                    "from a payload")};
    // The second search starts after the first keyword, so it cannot find that same one again.
    if (templ.indexOf(kValueKeyword, at + kValueKeyword.size()) >= 0)
        return Error{QStringLiteral("the template holds $VALUE$ more than once, which is not "
                                    "simulated")};
    return InputTemplate{templ.first(at).toByteArray(),
                         templ.sliced(at + kValueKeyword.size()).toByteArray()};
}

Result<QByteArray> matchTemplate(const InputTemplate &templ, QByteArrayView payload)
{
    if (!payload.startsWith(templ.before))
        return Error{QStringLiteral("the payload does not begin with \"%1\"")
                         .arg(QString::fromUtf8(templ.before))};
    // The size check keeps before and after from overlapping: with before "ab" and after "ba", the
    // payload "aba" starts and ends right but is refused because it is shorter than 4.
    if (payload.size() < templ.before.size() + templ.after.size() || !payload.endsWith(templ.after))
        return Error{QStringLiteral("the payload does not end with \"%1\"")
                         .arg(QString::fromUtf8(templ.after))};
    return payload
        .sliced(templ.before.size(), payload.size() - templ.before.size() - templ.after.size())
        .toByteArray();
}

Result<QByteArray> receivedValue(const InputTemplate &templ, DataType type, quint32 length,
                                 QByteArrayView payload)
{
    // The size is checked for each payload, so a row with a bad size refuses every payload with
    // the size message before its template is looked at.
    const QString size = sizeProblem(type, length);
    if (!size.isEmpty())
        return Error{size};
    const Result<QByteArray> value = matchTemplate(templ, payload);
    if (!value)
        return value.error();
    return parseValue(type, length, *value);
}

bool topicMatches(QByteArrayView filter, QByteArrayView topic)
{
    // A topic beginning with '$' is not matched by a filter whose first level is a wildcard.
    if (!topic.isEmpty() && topic.front() == '$' && !filter.isEmpty() &&
        (filter.front() == '+' || filter.front() == '#'))
        return false;
    // level by level; a position past the end stands for "no more levels"
    qsizetype fi = 0;
    qsizetype ti = 0;
    // level returns the text from at to the next slash and moves at past that slash; after the
    // last level, at is set to size + 1, so an empty last level, as in "a/", still counts as a
    // level.
    const auto level = [](QByteArrayView text, qsizetype &at) {
        const qsizetype slash = text.indexOf('/', at);
        const qsizetype end = slash < 0 ? text.size() : slash;
        const QByteArrayView part = text.sliced(at, end - at);
        at = slash < 0 ? text.size() + 1 : slash + 1;
        return part;
    };
    while (fi <= filter.size()) {
        const QByteArrayView f = level(filter, fi);
        // "#" matches the rest, including nothing: filter "a/#" matches topic "a" because "#" is
        // read when the topic is already done, while "a/#/b" gives false because levels follow the
        // "#".
        if (f == "#")
            return fi > filter.size(); // "#" only as the last level
        if (ti > topic.size())
            return false;
        const QByteArrayView t = level(topic, ti);
        // "+" matches any single level, the empty one included.
        if (f != "+" && f != t)
            return false;
    }
    // The filter has run out, and the topic must have run out too, so filter "a" does not match
    // topic "a/b".
    return ti > topic.size();
}

} // namespace payload
