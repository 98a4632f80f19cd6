#include "image/mqtt_config_dump.h"

#include "common/value_helpers.h"
#include "image/image_reader.h"
#include "image/mqtt_config_layout.h"

// Qt
#include <QStringList>

// standard
#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>

namespace {

QString hexAddress(quint64 address)
{
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(address, 5, 16, QLatin1Char('0')).toUpper();
}

QString hexValue(quint64 value, int digits)
{
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// UTF-8 bytes as a quoted line: control characters, quotes and backslashes escaped.
QString quoted(const QByteArray &bytes)
{
    QString result = QStringLiteral("\"");
    for (const QChar c : QString::fromUtf8(bytes)) {
        const char16_t u = c.unicode();
        if (u == '\r')
            result += QLatin1String("\\r");
        else if (u == '\n')
            result += QLatin1String("\\n");
        else if (u == '\t')
            result += QLatin1String("\\t");
        else if (u == '"' || u == '\\')
            result += QLatin1Char('\\') + c;
        else if (u < 0x20 || u == 0x7F)
            result += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result + QLatin1Char('"');
}

QString dataTypeName(quint32 code)
{
    static const char *const kNames[] = {"STRING", "INT", "FLOAT", "BASE64", "SINT"};
    if (code < 5)
        return QStringLiteral("%1 (%2)").arg(code).arg(QLatin1String(kNames[code]));
    return QStringLiteral("%1 (unknown data type)").arg(code);
}

class Dumper
{
public:
    Dumper(const QByteArray &image, quint32 imageAddress, const DumpLineSink &sink)
        : m_bytes(image, imageAddress), m_sink(sink)
    {
    }

    quint64 imageEnd() const { return m_bytes.end(); }

    bool inImage(quint64 address, quint64 size) const { return m_bytes.contains(address, size); }

    std::optional<quint32> read(quint64 address, int size) const
    {
        return m_bytes.number(address, size);
    }

    void line(quint64 address, const QString &name, const QString &value)
    {
        m_sink(QStringLiteral("%1  %2: %3").arg(hexAddress(address), name, value));
    }

    void plainLine(const QString &text) { m_sink(text); }

    QString outside(quint64 address) const { return m_bytes.outside(address); }

    // A number field; nothing when it lies past the end of the image.
    std::optional<quint32> number(quint64 address, int size, const QString &name,
                                  const QString &meaning = QString())
    {
        const std::optional<quint32> value = read(address, size);
        if (!value) {
            line(address, name, QStringLiteral("past the end of the image"));
            return std::nullopt;
        }
        QString text = QStringLiteral("%1 (%2)").arg(*value).arg(hexValue(*value, size * 2));
        if (!meaning.isEmpty())
            text += QStringLiteral(", ") + meaning;
        line(address, name, text);
        return value;
    }

    void dataType(quint64 address, int size, const QString &name)
    {
        const std::optional<quint32> value = read(address, size);
        line(address, name,
             value ? dataTypeName(*value) : QStringLiteral("past the end of the image"));
    }

    // A field holding the device address of a list.
    std::optional<quint32> listAddress(quint64 address, const QString &name)
    {
        const std::optional<quint32> value = read(address, 4);
        line(address, name,
             value ? hexAddress(*value) : QStringLiteral("past the end of the image"));
        return value;
    }

    std::optional<qint32> signedNumber(quint64 address, const QString &name)
    {
        const std::optional<quint32> value = read(address, 4);
        if (!value) {
            line(address, name, QStringLiteral("past the end of the image"));
            return std::nullopt;
        }
        line(address, name, QStringLiteral("%1 (%2)").arg(qint32(*value)).arg(hexValue(*value, 8)));
        return qint32(*value);
    }

    void structId(quint64 address, const QString &name)
    {
        if (!inImage(address, 4)) {
            line(address, name, QStringLiteral("past the end of the image"));
            return;
        }
        line(address, name, quoted(m_bytes.at(address, 4)));
    }

    // The zero-terminated text at a device address, described for the line of field.
    QString zeroTerminatedText(quint64 address, const QString &field)
    {
        const ImageBytes::Text text = m_bytes.textAt(address);
        switch (text.state) {
        case ImageBytes::Text::State::Outside:
            return outside(address);
        case ImageBytes::Text::State::Unterminated: {
            const ShownText shown = show(address, text.length, field);
            return hexAddress(address) + shown.quotedText +
                   QStringLiteral(", no closing zero byte before the end of the image") +
                   shown.note;
        }
        case ImageBytes::Text::State::Read:
            break;
        }
        const ShownText shown = show(address, text.length, field);
        return hexAddress(address) + shown.quotedText +
               QStringLiteral(" (%1)").arg(countText(text.length, "byte", "bytes")) + shown.note;
    }

    // A field holding the device address of a zero-terminated text.
    void textAddress(quint64 address, const QString &name)
    {
        const std::optional<quint32> target = read(address, 4);
        if (!target) {
            line(address, name, QStringLiteral("past the end of the image"));
            return;
        }
        line(address, name, QStringLiteral("-> ") + zeroTerminatedText(*target, name));
    }

    // A 12-byte string reference: address, length, address again.
    void reference(quint64 address, const QString &name)
    {
        using State = ImageBytes::Reference::State;
        const ImageBytes::Reference r = m_bytes.referenceAt(address);
        if (r.state == State::PastEnd) {
            line(address, name, QStringLiteral("past the end of the image"));
            return;
        }
        if (r.state == State::Empty) {
            line(address, name, QStringLiteral("empty (all zero)"));
            return;
        }
        QString text = QStringLiteral("-> ");
        if (r.state == State::Outside) {
            text +=
                countText(r.length, "byte", "bytes") + QStringLiteral(" at ") + outside(r.address);
        } else if (r.state == State::RunsPast) {
            text += QStringLiteral("%1 at %2 run past the end of the image")
                        .arg(countText(r.length, "byte", "bytes"), hexAddress(r.address));
        } else {
            const ShownText shown = show(r.address, r.length, name);
            text += hexAddress(r.address) + shown.quotedText +
                    QStringLiteral(" (%1)").arg(countText(r.length, "byte", "bytes")) + shown.note;
            if (!r.zeroFollows)
                text += QStringLiteral(", not followed by a zero byte");
        }
        if (r.second != r.address)
            text += QStringLiteral(", second address %1 differs").arg(hexAddress(r.second));
        line(address, name, text);
    }

    // How many of count records of size bytes from address lie inside the image; says so
    // when the list is cut short or points outside.
    qint64 fittingRecords(quint64 address, qint64 count, quint64 size, const QString &what)
    {
        const ImageBytes::List list = m_bytes.listAt(address, count, size);
        if (list.state == ImageBytes::List::State::Outside)
            line(address, what,
                 countText(count, "entry", "entries") + QStringLiteral(", but the list ") +
                     outside(address));
        else if (list.state == ImageBytes::List::State::CutShort)
            line(address, what,
                 QStringLiteral("%1, but only %2 fit before the end of the image; the "
                                "rest is not shown")
                     .arg(countText(count, "entry", "entries"), QString::number(list.fit)));
        return list.fit;
    }

private:
    // A text as a line shows it: the quoted bytes with a leading blank (empty when they were
    // shown before) and a remark for the end of the line.
    struct ShownText
    {
        QString quotedText;
        QString note;
    };

    // The part of a text a line shows; the text lies inside the image. The first
    // kDumpShownTextBytes bytes are quoted unless some of them were already quoted for an
    // earlier field: then that field and the address of its text are named instead. A
    // crafted image may point any number of references at one long text; this way each
    // byte is printed once.
    ShownText show(quint64 address, quint64 length, const QString &field)
    {
        const quint64 shown = std::min<quint64>(length, kDumpShownTextBytes);
        if (shown > 0) {
            const auto next = m_quoted.lower_bound(address);
            auto earlier = m_quoted.end();
            if (next != m_quoted.end() && next->first < address + shown)
                earlier = next;
            else if (next != m_quoted.begin() && std::prev(next)->second.end > address)
                earlier = std::prev(next);
            if (earlier != m_quoted.end()) {
                if (earlier->first == address && earlier->second.end == address + shown)
                    return {QString(),
                            QStringLiteral(", the text shown for ") + earlier->second.field};
                return {QString(), QStringLiteral(", overlapping the text at ") +
                                       hexAddress(earlier->first) + QStringLiteral(" shown for ") +
                                       earlier->second.field};
            }
            m_quoted.emplace(address, QuotedRange{address + shown, field});
        }
        ShownText text{QLatin1Char(' ') + quoted(m_bytes.at(address, shown)), QString()};
        if (length > shown)
            text.note = QStringLiteral(", first %1 shown").arg(shown);
        return text;
    }

    // A quoted range of the image: its end address and the field whose line shows it.
    struct QuotedRange
    {
        quint64 end;
        QString field;
    };

    ImageBytes m_bytes;
    const DumpLineSink &m_sink;
    // Every range quoted so far, by start address; the ranges never overlap.
    std::map<quint64, QuotedRange> m_quoted;
};

QString optionsText(quint32 options)
{
    QStringList bits;
    if (options & 1)
        bits << QStringLiteral("on change");
    if (options & 2)
        bits << QStringLiteral("on command");
    if (options & 4)
        bits << QStringLiteral("on timer");
    return bits.isEmpty() ? QStringLiteral("none") : bits.join(QStringLiteral(", "));
}

// One line per field of a record at address, each named prefix + the field's name; gives the
// numbers read, by field, for the counts and list addresses that lead on.
template <typename R, std::size_t N>
std::array<std::optional<quint32>, N> dumpRecord(Dumper &d, quint64 address,
                                                 const std::array<MqttLayout::Field<R>, N> &fields,
                                                 const QString &prefix)
{
    using MqttLayout::Kind;
    std::array<std::optional<quint32>, N> values;
    for (std::size_t i = 0; i < N; ++i) {
        const MqttLayout::Field<R> &field = fields[i];
        const quint64 at = address + field.offset;
        const QString name =
            QLatin1String(field.name).isEmpty() ? prefix : prefix + QLatin1String(field.name);
        switch (field.kind) {
        case Kind::Number:
        case Kind::EmptyText:
            values[i] = d.number(at, int(field.size), name);
            break;
        case Kind::Signed:
            if (const std::optional<qint32> value = d.signedNumber(at, name))
                values[i] = quint32(*value);
            break;
        case Kind::FixedText:
            d.structId(at, name);
            break;
        case Kind::TextAddress:
            d.textAddress(at, name);
            break;
        case Kind::Reference:
            d.reference(at, name);
            break;
        case Kind::ListAddress:
            values[i] = d.listAddress(at, name);
            break;
        case Kind::DataType:
            d.dataType(at, int(field.size), name);
            break;
        case Kind::Options: {
            const std::optional<quint32> options = d.read(at, int(field.size));
            values[i] =
                d.number(at, int(field.size), name, options ? optionsText(*options) : QString());
            break;
        }
        }
    }
    return values;
}

// The records of a list, as many as its count says and the image holds.
template <typename R, std::size_t N>
void dumpList(Dumper &d, const char *name, qint64 count, std::optional<quint32> address,
              const std::array<MqttLayout::Field<R>, N> &fields)
{
    if (count <= 0 || !address)
        return;
    const quint64 size = MqttLayout::sizeOf(fields);
    const QString list = QLatin1String(name);
    const qint64 records = d.fittingRecords(*address, count, size, list);
    // a list of one field names its entries list[n], one of more list[n].field
    const bool oneField = N == 1;
    for (qint64 i = 0; i < records; ++i)
        dumpRecord(d, *address + quint64(i) * size, fields,
                   list + QStringLiteral("[%1]").arg(i + 1) +
                       (oneField ? QString() : QStringLiteral(".")));
}

} // namespace

void dumpMqttConfig(const QByteArray &bank2, const DumpLineSink &sink, quint32 imageAddress,
                    quint32 configAddress)
{
    namespace L = MqttLayout;
    Dumper d(bank2, imageAddress, sink);
    const quint64 b = configAddress;
    d.plainLine(QStringLiteral("MQTT configuration at %1").arg(hexAddress(b)));
    if (!d.inImage(b, 1)) {
        d.plainLine(QStringLiteral("  not in the image: ") + d.outside(b));
        return;
    }
    if (!d.inImage(b, L::kFixedPartSize))
        d.plainLine(QStringLiteral("  the image ends at %1, inside the %2-byte fixed part")
                        .arg(hexAddress(d.imageEnd() - 1))
                        .arg(L::kFixedPartSize));

    const auto fixed = dumpRecord(d, b, L::kFixedPart, QString());
    const auto valueOf = [&fixed](std::string_view name) {
        for (std::size_t i = 0; i < L::kFixedPart.size(); ++i)
            if (name == L::kFixedPart[i].name)
                return fixed[i];
        return std::optional<quint32>();
    };
    const qint64 subscribes = qint32(valueOf("Topic_Filter_Count").value_or(0));
    dumpList(d, "Topic_Filters", subscribes, valueOf("Topic_Filters_Add"), L::kTopicReference);
    dumpList(d, "Topic_Filter_QoS", subscribes, valueOf("Topic_Filter_QoS_Add"), L::kQoSEntry);
    dumpList(d, "Subscribe_Data", subscribes, valueOf("Subscribe_Data_Add"), L::kSubscribeRecord);
    const qint64 publishes = qint32(valueOf("Publish_Topic_Count").value_or(0));
    dumpList(d, "Publish_Data", publishes, valueOf("Publish_Data_Add"), L::kPublishRecord);
}
