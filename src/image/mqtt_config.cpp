#include "image/mqtt_config.h"

#include "base/atomic_file.h"
#include "common/cell_number.h"
#include "common/grid_table.h"
#include "common/value_helpers.h"
#include "common/xml_file.h"
#include "image/mqtt_config_layout.h"
#include "mqtt/mqtt_topic_document.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

// standard
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

namespace {

constexpr char kDefaultTemplate[] = "$VALUE$";
constexpr int kMaxBitFields = 101;

// A value as the compiler reads numbers: decimal or "$"/"0x" hexadecimal, within the 32-bit
// signed range; anything else is not a number. Cells are read as the table checks read them
// (blanks around the number left out), settings elements with blanks before it only.
std::optional<qint32> inInt32Range(std::optional<long long> value)
{
    if (!value || *value < std::numeric_limits<qint32>::min() ||
        *value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(*value);
}

std::optional<qint32> toInt32(QStringView text)
{
    return inInt32Range(tryParseCellNumber(text));
}

std::optional<qint32> toInt32(QByteArrayView utf8)
{
    return inInt32Range(tryParseCellNumber(utf8));
}

// A text saved in another encoding would reach the device changed, so it stops the compile.
bool isUtf8(const char *bytes)
{
    return isUtf8Value(bytes);
}

// --- settings document ---------------------------------------------------------------

// Every element the MQTT part reads.
constexpr const char *kSettingsElements[] = {"MQTT_Enable_Single_Subscribe",
                                             "MQTT_Server_URL",
                                             "MQTT_Server_Port",
                                             "MQTT_Client_ID",
                                             "MQTT_Keep_Alive",
                                             "MQTT_Clean_Session",
                                             "MQTT_WillFlag",
                                             "MQTT_Will_Topic_Name",
                                             "MQTT_Will_Message",
                                             "MQTT_Will_Retained",
                                             "MQTT_Will_QoS",
                                             "MQTT_PublishTopicConnection",
                                             "MQTT_Connection_Topic_Name",
                                             "MQTT_Connection_Message",
                                             "MQTT_Connection_Retained",
                                             "MQTT_Username",
                                             "MQTT_Password",
                                             "MQTT_ASync_Send_Time",
                                             "TLS_Enable",
                                             "TLS_En_Server_Auth",
                                             "TLS_En_Client_Auth",
                                             "TLS_Server_Auth_Certificate",
                                             "TLS_Client_CA_Certificate",
                                             "TLS_Client_Auth_Certificate",
                                             "TLS_Client_Auth_Key",
                                             "TLS_Client_Auth_Key_Password",
                                             "NTP_Server_URL",
                                             "NTP_Poll_Time"};

// UTF-8 text as the document holds it: a leading U+FEFF is part of the text, not a
// byte-order mark to drop.
// Texts that are not UTF-8 stop the compile before they are read (isUtf8).
QString documentText(const char *utf8)
{
    return decodeXmlValue(utf8).value_or(QString());
}

std::optional<QString> elementText(const pugi::xml_node &root, const char *name)
{
    const pugi::xml_node element = root.child(name);
    if (!element)
        return std::nullopt;
    return documentText(element.text().get());
}

QString textOf(const pugi::xml_node &root, const char *name)
{
    return elementText(root, name).value_or(QString());
}

// The element as a number, or the default when it is missing or not a number. The caller
// keeps the low bits that fit its field.
qint32 numberOf(const pugi::xml_node &root, const char *name, qint32 defaultValue)
{
    const std::optional<QString> text = elementText(root, name);
    if (!text)
        return defaultValue;
    return inInt32Range(tryParseSettingNumber(*text)).value_or(defaultValue);
}

bool flagOf(const pugi::xml_node &root, const char *name)
{
    return elementText(root, name) == QStringLiteral("1");
}

// A certificate name that could reach outside the certificates folder is never opened.
bool isPlainFileName(const QString &name)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c == QChar(0))
            return false;
    return true;
}

// Only the one byte-order mark that chose the encoding is dropped; a U+FEFF after it is
// content.
QString decodeTextFile(const QByteArray &data)
{
    QStringConverter::Encoding encoding = QStringConverter::System;
    qsizetype mark = 0;
    if (data.startsWith("\xEF\xBB\xBF")) {
        encoding = QStringConverter::Utf8;
        mark = 3;
    } else if (data.startsWith("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
        mark = 2;
    } else if (data.startsWith("\xFE\xFF")) {
        encoding = QStringConverter::Utf16BE;
        mark = 2;
    }
    QStringDecoder decoder(encoding, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(data).sliced(mark));
}

// Splits at CR LF, LF or CR and ends every line, the last one included, with CR LF; a final
// line break ends the last line rather than starting an empty one.
QString withCrLfLines(const QString &text)
{
    QString result;
    result.reserve(text.size() + text.size() / 16 + 2);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        result += QStringView(text).mid(start, i - start);
        result += QLatin1String("\r\n");
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size()) {
        result += QStringView(text).mid(start);
        result += QLatin1String("\r\n");
    }
    return result;
}

// --- topic document ------------------------------------------------------------------

// The rows are read from their UTF-8 bytes as they stand, once RowAttributes::read has found
// every attribute of the row to be UTF-8: decoding and encoding again would give the same
// bytes.

// The bytes of a value, copied: the record outlives the parsed document (the connection test
// reads it after the compile's objects are gone), and a QByteArray over raw data stays raw in
// every copy made of it.
QByteArray documentBytes(QByteArrayView value)
{
    return value.toByteArray();
}

const QByteArray &defaultTemplate()
{
    static const QByteArray text =
        QByteArray::fromRawData(kDefaultTemplate, qsizetype(sizeof(kDefaultTemplate) - 1));
    return text;
}

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

QByteArray withoutCrLf(QByteArrayView value)
{
    // Most texts have no line break and are taken as they stand.
    if (std::none_of(value.begin(), value.end(), isLineBreak))
        return documentBytes(value);
    QByteArray bytes;
    bytes.reserve(value.size());
    for (const char c : value)
        if (!isLineBreak(c))
            bytes.append(c);
    return bytes;
}

// The rows of a table mostly share one template: a row whose template is the row before's
// takes that row's bytes, shared rather than copied again.
class SharedTemplate
{
public:
    // The bytes made of text by make, or the previous row's when text is the same.
    template <typename Make> QByteArray bytesOf(QByteArrayView text, Make make)
    {
        if (!m_text.data() || text != m_text) {
            m_text = text;
            m_bytes = make(text);
        }
        return m_bytes;
    }

private:
    QByteArrayView m_text; // a view of the document, which outlives the reading
    QByteArray m_bytes;
};

// A blank, as the table checks take it: the space character only.
bool isBlankByte(char c)
{
    return c == ' ';
}

// Eight bytes at a time: every value of every row passes here.
bool isAscii(QByteArrayView text)
{
    const char *at = text.data();
    const char *const end = at + text.size();
    for (; end - at >= 8; at += 8) {
        quint64 word;
        std::memcpy(&word, at, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; at != end; ++at)
        if (uchar(*at) >= 0x80)
            return false;
    return true;
}

// ASCII text without the blanks around it, as trimmedCell takes them away.
QByteArrayView trimmedAscii(QByteArrayView text)
{
    while (!text.isEmpty() && isBlankByte(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlankByte(text.back()))
        text.chop(1);
    return text;
}

// The whole number in text with the blanks around it left out, or nothing for no text or no
// number.
std::optional<qint32> trimmedInteger(QByteArrayView text)
{
    if (!text.data())
        return std::nullopt;
    if (!isAscii(text))
        return toInt32(trimmedCell(documentText(text.data())));
    return toInt32(trimmedAscii(text));
}

// Whether ASCII text is the upper-case ASCII name in either case, a letter at a time.
bool isAsciiNameInAnyCase(QByteArrayView text, const char *upperName)
{
    qsizetype i = 0;
    for (; upperName[i] != '\0'; ++i) {
        if (i == text.size())
            return false;
        const char c = text[i];
        if ((c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) != upperName[i])
            return false;
    }
    return i == text.size();
}

// The code of a data type name, blanks around it and case aside; 0 (STRING) for anything
// else.
quint16 dataTypeCode(QByteArrayView text)
{
    static const char *const kNames[] = {"STRING", "INT", "FLOAT", "BASE64", "SINT"};
    if (!text.data())
        return 0;
    if (isAscii(text)) {
        const QByteArrayView name = trimmedAscii(text);
        for (quint16 code = 0; code < 5; ++code)
            if (isAsciiNameInAnyCase(name, kNames[code]))
                return code;
        return 0;
    }
    // Beyond ASCII, case folding follows Unicode.
    const QString trimmed = trimmedCell(documentText(text.data()));
    for (quint16 code = 0; code < 5; ++code)
        if (trimmed.compare(QLatin1String(kNames[code]), Qt::CaseInsensitive) == 0)
            return code;
    return 0;
}

struct RowPlace
{
    const QString &document;
    const char *section;
    int table; // 0 the publish table, 1 the subscribe table
    int row;   // 1-based, as the table editor numbers it

    ErrorPlace at(const QString &attribute) const
    {
        return ErrorPlace{ProjectFile::MqttSetTopic, table, row, attribute};
    }
};

// "1 byte", "12 bytes".
QString byteCount(qint64 count)
{
    return count == 1 ? QCoreApplication::translate("MqttConfig", "1 byte")
                      : QCoreApplication::translate("MqttConfig", "%1 bytes").arg(count);
}

QString placeText(const RowPlace &place)
{
    return QCoreApplication::translate("MqttConfig", "%1: section %2, row %3")
        .arg(place.document, QLatin1String(place.section))
        .arg(place.row);
}

// The attributes the compile reads from a topic row.
enum class TopicAttribute
{
    Topic,
    Retained,
    QoS,
    DataType,
    Dimension,
    Position,
    Template,
    OnChange,
    OnCMD,
    OnTimer,
    Time,
    Mnemonic,
};
constexpr int kTopicAttributeCount = int(TopicAttribute::Mnemonic) + 1;

// The attribute a name stands for, or nothing for an attribute the compile does not read.
// Every attribute of every row passes here, so the first letter picks the candidates.
std::optional<TopicAttribute> topicAttribute(const char *name)
{
    const auto is = [name](const char *candidate) { return isXmlName(name, candidate); };
    switch (name[0]) {
    case 'T':
        if (is("Topic"))
            return TopicAttribute::Topic;
        if (is("Template"))
            return TopicAttribute::Template;
        if (is("Time"))
            return TopicAttribute::Time;
        break;
    case 'R':
        if (is("Retained"))
            return TopicAttribute::Retained;
        break;
    case 'Q':
        if (is("QoS"))
            return TopicAttribute::QoS;
        break;
    case 'D':
        if (is("DataType"))
            return TopicAttribute::DataType;
        if (is("Dimension"))
            return TopicAttribute::Dimension;
        break;
    case 'P':
        if (is("Position"))
            return TopicAttribute::Position;
        break;
    case 'O':
        if (is("OnChange"))
            return TopicAttribute::OnChange;
        if (is("OnCMD"))
            return TopicAttribute::OnCMD;
        if (is("OnTimer"))
            return TopicAttribute::OnTimer;
        break;
    case 'M':
        if (is("Mnemonic"))
            return TopicAttribute::Mnemonic;
        break;
    default:
        break;
    }
    return std::nullopt;
}

// The attributes of one topic row: read once, every one of them checked to be UTF-8, and the
// first of each name the compile reads kept with its length. A value is a view of the
// document's bytes, which end with a zero byte; a missing one has no data.
class RowAttributes
{
public:
    // watch: told every name of the row, for the check of repeated attributes.
    static Result<RowAttributes> read(const pugi::xml_node &row, const RowPlace &place,
                                      RepeatWatch &watch)
    {
        RowAttributes attributes;
        watch.startRow();
        for (pugi::xml_attribute attribute = row.first_attribute();;
             attribute = attribute.next_attribute()) {
            const char *name = attribute.name();
            if (isPastLastAttribute(attribute, name))
                break;
            const char *value = attribute.value();
            // Values are short: their length and whether they are ASCII come from one pass.
            unsigned char bytesSeen = 0;
            const char *end = value;
            for (; *end != '\0'; ++end)
                bytesSeen |= static_cast<unsigned char>(*end);
            const QByteArrayView text(value, end - value);
            if (bytesSeen >= 0x80 && !isUtf8(value))
                return Error{
                    QCoreApplication::translate(
                        "MqttConfig", "%1: the attribute %2 holds bytes that are not UTF-8 text")
                        .arg(placeText(place), QString::fromLatin1(name)),
                    place.at(QString::fromLatin1(name))};
            if (const std::optional<TopicAttribute> known = topicAttribute(name)) {
                QByteArrayView &kept = attributes.m_values[size_t(*known)];
                watch.known(kept.data() != nullptr);
                if (!kept.data())
                    kept = text;
            } else {
                watch.other(name);
            }
        }
        return attributes;
    }

    // The value; its data() is nullptr when the row has no attribute of that name.
    QByteArrayView value(TopicAttribute attribute) const { return m_values[size_t(attribute)]; }
    bool has(TopicAttribute attribute) const { return value(attribute).data() != nullptr; }

    // "Y" in either case.
    bool isYes(TopicAttribute attribute) const
    {
        const QByteArrayView text = value(attribute);
        return text.size() == 1 && (text[0] == 'Y' || text[0] == 'y');
    }

    qint32 integerOr(TopicAttribute attribute, qint32 defaultValue) const
    {
        if (!has(attribute))
            return defaultValue;
        return toInt32(value(attribute)).value_or(defaultValue);
    }

private:
    std::array<QByteArrayView, kTopicAttributeCount> m_values{};
};

// The QoS of a row: it must be there and be a whole number, or the compile stops.
Result<qint32> requiredQoS(const pugi::xml_node &row, const RowAttributes &attributes,
                           const RowPlace &place)
{
    if (row.type() != pugi::node_element)
        return Error{QCoreApplication::translate(
                         "MqttConfig", "%1 is not a row element, so its attribute QoS is missing")
                         .arg(placeText(place)),
                     place.at(QStringLiteral("QoS"))};
    const QByteArrayView text = attributes.value(TopicAttribute::QoS);
    if (!text.data())
        return Error{QCoreApplication::translate("MqttConfig", "%1: the attribute QoS is missing")
                         .arg(placeText(place)),
                     place.at(QStringLiteral("QoS"))};
    const std::optional<qint32> value = toInt32(text);
    if (!value)
        return Error{
            QCoreApplication::translate(
                "MqttConfig", "%1: the attribute QoS holds \"%2\", which is not a whole number%3")
                .arg(placeText(place), documentText(text.data()),
                     blankInNumberNote(documentText(text.data()))),
            place.at(QStringLiteral("QoS"))};
    return *value;
}

// Position and length from the bit markers of a subscribe template ("@B16.8@" and so on):
// the smallest bit offset gives the first byte; the field with the largest offset, with
// its count, gives the last one. Nothing changes when no field has a positive count.
void applyBitMarkers(const QString &templ, MqttConfig::TMQTT_Subscribe_Data &data)
{
    qsizetype at = templ.indexOf(QLatin1Char('@'));
    if (at < 0)
        return;
    bool counted = false;
    qint64 smallestOffset = 0;
    qint64 largestOffset = 0;
    qint64 countOfLargest = 0;
    for (int field = 0; field < kMaxBitFields; ++field) {
        const qsizetype close = templ.indexOf(QLatin1Char('@'), at + 1);
        if (close < 0)
            break;
        // one character ignored, then "offset.count"
        const QStringView body = QStringView(templ).mid(at + 1, close - at - 1).mid(1);
        const qsizetype dot = body.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            const qint32 offset = toInt32(body.left(dot).trimmed()).value_or(0);
            const qint32 count = toInt32(body.mid(dot + 1).trimmed()).value_or(0);
            if (count > 0) {
                if (!counted || offset < smallestOffset)
                    smallestOffset = offset;
                if (!counted || offset > largestOffset ||
                    (offset == largestOffset && count > countOfLargest)) {
                    largestOffset = offset;
                    countOfLargest = count;
                }
                counted = true;
            }
        }
        at = templ.indexOf(QLatin1Char('@'), close + 1);
        if (at < 0)
            break;
    }
    if (!counted)
        return;
    const qint64 position = smallestOffset / 8;
    data.Position = quint32(position);
    data.Length = quint32((largestOffset + countOfLargest) / 8 - position + 1);
}

// rowCount: the number of child nodes of section.
Status readPublishRows(const pugi::xml_node &section, int rowCount, const QString &document,
                       bool simple, bool allowLineBreaks, MqttConfig::TMQTT &mqtt,
                       RepeatWatch &watch)
{
    mqtt.Publish_Data.reserve(rowCount);
    SharedTemplate templates;
    int index = 0;
    for (pugi::xml_node row = section.first_child(); row; row = row.next_sibling()) {
        ++index;
        const RowPlace place{document, "MQTT_Publish", 0, index};
        const Result<RowAttributes> read = RowAttributes::read(row, place, watch);
        if (!read)
            return read.error();
        const RowAttributes &attributes = *read;
        MqttConfig::TMQTT_Publish_Data data;
        data.Publish_Topic.CString = withoutCrLf(attributes.value(TopicAttribute::Topic));
        data.Retained = attributes.isYes(TopicAttribute::Retained) ? 1 : 0;
        const Result<qint32> qos = requiredQoS(row, attributes, place);
        if (!qos)
            return qos.error();
        data.QoS = *qos;
        if (!simple) {
            data.Type_Data = dataTypeCode(attributes.value(TopicAttribute::DataType));
            data.Length = quint16(attributes.integerOr(TopicAttribute::Dimension, 4));
            data.Position = quint32(attributes.integerOr(TopicAttribute::Position, 0));
        }
        const QByteArrayView templ = attributes.value(TopicAttribute::Template);
        if (!templ.data())
            data.Output_Template = defaultTemplate();
        else
            data.Output_Template =
                templates.bytesOf(templ, allowLineBreaks ? documentBytes : withoutCrLf);
        if (attributes.isYes(TopicAttribute::OnChange))
            data.Options |= 1;
        if (attributes.isYes(TopicAttribute::OnCMD))
            data.Options |= 2;
        if (attributes.isYes(TopicAttribute::OnTimer))
            data.Options |= 4;
        if (data.Options & 4)
            data.Timer =
                quint32(trimmedInteger(attributes.value(TopicAttribute::Time)).value_or(0));
        if (attributes.has(TopicAttribute::Mnemonic))
            data.Description = documentBytes(attributes.value(TopicAttribute::Mnemonic));
        mqtt.Publish_Data.append(std::move(data));
    }
    mqtt.Publish_Topic_Count = qint32(mqtt.Publish_Data.size());
    return Status::success();
}

// rowCount: the number of child nodes of section.
Status readSubscribeRows(const pugi::xml_node &section, int rowCount, const QString &document,
                         bool simple, MqttConfig::TMQTT &mqtt, RepeatWatch &watch)
{
    if (!simple) {
        mqtt.Topic_Filters.reserve(rowCount);
        mqtt.Topic_Filter_QoS.reserve(rowCount);
        mqtt.Subscribe_Data.reserve(rowCount);
    }
    SharedTemplate templates;
    int index = 0;
    for (pugi::xml_node row = section.first_child(); row; row = row.next_sibling()) {
        ++index;
        if (simple && index > 1)
            break;
        const RowPlace place{document, "MQTT_Subscribe", 1, index};
        const Result<RowAttributes> read = RowAttributes::read(row, place, watch);
        if (!read)
            return read.error();
        const RowAttributes &attributes = *read;
        MqttConfig::TMQTTString topic;
        topic.CString = withoutCrLf(attributes.value(TopicAttribute::Topic));
        const Result<qint32> qos = requiredQoS(row, attributes, place);
        if (!qos)
            return qos.error();
        MqttConfig::TMQTT_Subscribe_Data data;
        if (!simple) {
            data.Type_SubData = dataTypeCode(attributes.value(TopicAttribute::DataType));
            data.Length = quint32(attributes.integerOr(TopicAttribute::Dimension, 4));
            data.Position = quint32(attributes.integerOr(TopicAttribute::Position, 0));
        }
        const QByteArrayView templ = attributes.value(TopicAttribute::Template);
        data.Input_Template =
            templ.data() ? templates.bytesOf(templ, documentBytes) : defaultTemplate();
        if (!simple && templ.contains('@'))
            applyBitMarkers(documentText(templ.data()), data);
        mqtt.Topic_Filters.append(std::move(topic));
        mqtt.Topic_Filter_QoS.append(*qos);
        mqtt.Subscribe_Data.append(std::move(data));
    }
    mqtt.Topic_Filter_Count = qint32(mqtt.Subscribe_Data.size());
    return Status::success();
}

// The sections of a parsed topic document into m, every row's names told to watch; a section
// whose rows were all read is put into checkedSections.
Status readTopicDocument(const ProjectXml &topicDocument, MqttConfig::TMQTT &m, RepeatWatch &watch,
                         std::array<pugi::xml_node, 2> &checkedSections)
{
    const QString document = QDir::toNativeSeparators(topicDocument.path);
    const pugi::xml_node root = topicDocument.root();
    // false also when either element is missing
    const bool allowLineBreaks =
        documentText(root.child("MQTT_Options").child("Option_Allow_CR_LF").text().get()) ==
        QStringLiteral("Y");
    // Without a settings document the rows are read without data type, size and place.
    const bool simple = m.Mode == 0;

    const pugi::xml_node publish = root.child("MQTT_Publish");
    if (!publish)
        return Error{
            QCoreApplication::translate("MqttConfig", "%1: the section MQTT_Publish is missing")
                .arg(document),
            ErrorPlace{ProjectFile::MqttSetTopic, 0}};
    // The tables of the topic editor are the limit, as for every other reader.
    const Result<int> publishRows =
        checkRowCount(publish, MqttTopicDocument::publishLayout(), topicDocument.path);
    if (!publishRows)
        return placed(publishRows.error(), ErrorPlace{ProjectFile::MqttSetTopic, 0});
    if (Status read =
            readPublishRows(publish, *publishRows, document, simple, allowLineBreaks, m, watch);
        !read)
        return read;
    checkedSections[0] = publish;
    const pugi::xml_node subscribe = root.child("MQTT_Subscribe");
    if (!subscribe)
        return Error{
            QCoreApplication::translate("MqttConfig", "%1: the section MQTT_Subscribe is missing")
                .arg(document),
            ErrorPlace{ProjectFile::MqttSetTopic, 1}};
    const Result<int> subscribeRows =
        checkRowCount(subscribe, MqttTopicDocument::subscribeLayout(), topicDocument.path);
    if (!subscribeRows)
        return placed(subscribeRows.error(), ErrorPlace{ProjectFile::MqttSetTopic, 1});
    if (Status read = readSubscribeRows(subscribe, *subscribeRows, document, simple, m, watch);
        !read)
        return read;
    // The simple form reads the first subscribe row only; the others are checked with the
    // rest of the document.
    if (!simple)
        checkedSections[1] = subscribe;
    return Status::success();
}

// --- image -----------------------------------------------------------------------------

// Writes the bytes of the configuration in layout order straight into the bytes it takes in
// the image; every text is checked to land at the place the layout pass gave it. Nothing is
// written past those bytes: what would pass them is counted only, and the caller compares the
// sizes.
class ImageWriter
{
public:
    ImageWriter(quint32 base, char *out, qint64 capacity)
        : m_base(base), m_out(out), m_capacity(capacity)
    {
    }

    quint32 base() const { return m_base; }
    // The next count bytes, for a record to be written in place.
    char *claim(qsizetype count)
    {
        char *at = fits(count) ? m_out + m_size : spare(count);
        m_size += count;
        return at;
    }
    void text(const QByteArray &bytes, quint32 place)
    {
        if (bytes.isEmpty())
            return;
        if (qint64(place) != m_size)
            m_misplaced = true;
        char *at = claim(bytes.size() + 1);
        std::memcpy(at, bytes.constData(), size_t(bytes.size()));
        at[bytes.size()] = '\0';
    }
    qint64 size() const { return m_size; }
    bool misplaced() const { return m_misplaced; }

private:
    bool fits(qsizetype count) const { return m_size + count <= m_capacity; }
    // Where bytes past the capacity go: they are counted, never kept.
    char *spare(qsizetype count)
    {
        if (m_spare.size() < count)
            m_spare.resize(count);
        return m_spare.data();
    }

    quint32 m_base;
    char *m_out;
    qint64 m_capacity;
    qint64 m_size = 0;
    bool m_misplaced = false;
    QByteArray m_spare;
};

QString hex(quint64 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

} // namespace

void MqttConfig::Init_MQTT_Config()
{
    m_mqtt = TMQTT{};
    m_laidOut = false;
    m_size = 0;
}

Status MqttConfig::loadSettings(const pugi::xml_node &root, const QString &certificatesFolder,
                                const QString &documentName)
{
    TMQTT &m = m_mqtt;
    m_laidOut = false;
    for (const char *name : kSettingsElements)
        if (!isUtf8(root.child(name).text().get()))
            return Error{
                QCoreApplication::translate(
                    "MqttConfig", "%1: the element %2 holds bytes that are not UTF-8 text")
                    .arg(documentName.isEmpty() ? QStringLiteral("ParGen.xml") : documentName,
                         QLatin1String(name)),
                ErrorPlace{ProjectFile::ParGen, -1, 0, QLatin1String(name)}};

    m.Mode = 2;
    if (flagOf(root, "MQTT_Enable_Single_Subscribe"))
        m.Mode |= 0x100;
    m.Server_Address = textOf(root, "MQTT_Server_URL").toUtf8();
    m.Server_Port = quint16(numberOf(root, "MQTT_Server_Port", 1883));
    TMQTTPacket_ConnectData &c = m.Connect_Data;
    c.ClientID.CString = textOf(root, "MQTT_Client_ID").toUtf8();
    c.KeepAliveInterval = quint16(numberOf(root, "MQTT_Keep_Alive", 0));
    c.CleanSession = quint8(numberOf(root, "MQTT_Clean_Session", 0));
    c.WillFlag = quint8(numberOf(root, "MQTT_WillFlag", 0));
    c.Will.TopicName.CString = textOf(root, "MQTT_Will_Topic_Name").toUtf8();
    c.Will.WillMessage.CString = textOf(root, "MQTT_Will_Message").toUtf8();
    c.Will.Retained = quint8(numberOf(root, "MQTT_Will_Retained", 0));
    c.Will.QoS = quint8(numberOf(root, "MQTT_Will_QoS", 0));
    m.onconnectFlag = quint8(numberOf(root, "MQTT_PublishTopicConnection", 0));
    m.onconnect.topicName.CString = textOf(root, "MQTT_Connection_Topic_Name").toUtf8();
    m.onconnect.conn_message.CString = textOf(root, "MQTT_Connection_Message").toUtf8();
    m.onconnect.reteined = quint8(numberOf(root, "MQTT_Connection_Retained", 0));
    m.onconnect.qos = 0;
    c.Username.CString = textOf(root, "MQTT_Username").toUtf8();
    c.Password.CString = textOf(root, "MQTT_Password").toUtf8();
    m.Time_Poll = quint32(numberOf(root, "MQTT_ASync_Send_Time", 10));
    m.topic_answer_dali = TMQTTString{};

    m.TLS_Flag = quint32(numberOf(root, "TLS_Enable", 0));
    m.TLS_Server_Authentication = quint32(numberOf(root, "TLS_En_Server_Auth", 0));
    m.TLS_Client_Authentication = quint32(numberOf(root, "TLS_En_Client_Auth", 0));
    // the files are taken whether TLS is on or not
    const struct
    {
        const char *element;
        QByteArray *text;
    } certificates[] = {{"TLS_Server_Auth_Certificate", &m.TLS_Server_Cert},
                        {"TLS_Client_CA_Certificate", &m.TLS_CA_Cert},
                        {"TLS_Client_Auth_Certificate", &m.TLS_Client_Cert},
                        {"TLS_Client_Auth_Key", &m.TLS_Client_Key}};
    for (const auto &certificate : certificates) {
        const Result<QString> text =
            Load_Certificate(certificatesFolder, textOf(root, certificate.element));
        if (!text)
            return placed(text.error(),
                          {ProjectFile::ParGen, -1, 0, QLatin1String(certificate.element)});
        *certificate.text = text->toUtf8();
    }
    m.TLS_Client_Key_Pass = textOf(root, "TLS_Client_Auth_Key_Password").toUtf8();
    m.NTP_Server_Address = textOf(root, "NTP_Server_URL").toUtf8();
    m.NTP_Server_Poll = quint32(numberOf(root, "NTP_Poll_Time", 1000));
    return Status::success();
}

Result<QString> MqttConfig::Load_Certificate(const QString &certificatesFolder,
                                             const QString &fileName)
{
    if (fileName.isEmpty() || certificatesFolder.isEmpty() || !isPlainFileName(fileName))
        return fileName;
    const QString path = QDir(certificatesFolder).filePath(fileName);
    // Only what really lies in the project's Certificates folder goes into the image, which
    // leaves for the gateway: a link, in the folder's place or the file's, could hand over
    // any file of this machine, and a pipe or a device would be read without end.
    if (isSymbolicLinkEntry(certificatesFolder))
        return Error{QCoreApplication::translate("MqttConfig",
                                                 "%1: the Certificates folder is a symbolic link; "
                                                 "certificates are read only from a real folder")
                         .arg(QDir::toNativeSeparators(certificatesFolder))};
    if (isSymbolicLinkEntry(path))
        return Error{QCoreApplication::translate(
                         "MqttConfig", "%1: the certificate is a symbolic link; only a file copied "
                                       "into the Certificates folder is read")
                         .arg(QDir::toNativeSeparators(path))};
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return fileName;
    // Even at two bytes a character its text would not fit the table area. The size the
    // file system reports gives the clearer message; the read measures again, for files
    // that report less than they hold.
    const qint64 largest = ReadLimit::kCertificate;
    if (info.isFile() && info.size() > largest)
        return Error{QCoreApplication::translate(
                         "MqttConfig", "%1: the file is %2 bytes, %3 more than the %4 bytes a "
                                       "certificate could ever take in the table area")
                         .arg(QDir::toNativeSeparators(path), QString::number(info.size()),
                              byteCount(info.size() - largest), QString::number(largest))};
    const Result<QByteArray> data = readRegularFile(path, largest, LinkPolicy::Refuse);
    if (!data)
        return data.error();
    return withCrLfLines(decodeTextFile(*data));
}

Status MqttConfig::Load_MQTT_Topics(const QString &topicDocumentPath)
{
    return Load_MQTT_Topics(ProjectXml::read(topicDocumentPath));
}

Status MqttConfig::Load_MQTT_Topics(const ProjectXml &topicDocument)
{
    TMQTT &m = m_mqtt;
    m_laidOut = false;
    m.Topic_Filters.clear();
    m.Topic_Filter_QoS.clear();
    m.Subscribe_Data.clear();
    m.Publish_Data.clear();
    m.Topic_Filter_Count = 0;
    m.Publish_Topic_Count = 0;
    // The lists that referred to the earlier document are empty now.

    if (topicDocument.exists) {
        if (!topicDocument.parsed())
            return topicDocument.error
                       ? Status(placed(*topicDocument.error, {ProjectFile::MqttSetTopic}))
                       : topicDocument.status();
        // The rows' attributes are watched for repeats as they are read; the rest of the
        // document is checked when the reading ends.
        RepeatWatch watch;
        std::array<pugi::xml_node, 2> checkedSections;
        Status read = readTopicDocument(topicDocument, m, watch, checkedSections);
        if (Status settled = topicDocument.settleRepeats(std::move(read), checkedSections, watch,
                                                         ErrorPlace{ProjectFile::MqttSetTopic});
            !settled)
            return settled;
    }
    layOut();
    return Status::success();
}

namespace {

using MqttLayout::Field;
using MqttLayout::Kind;

// Gives every text of the record its place, in field order: an empty plain text the shared
// empty text, an empty string reference 0, any other text the running offset.
template <typename R, std::size_t N>
void placeTexts(R &record, const std::array<Field<R>, N> &fields, qint64 &offset)
{
    for (const Field<R> &field : fields) {
        if (!field.isText())
            continue;
        const QByteArray &text = field.text(record);
        if (text.isEmpty()) {
            field.setPlace(record,
                           field.kind == Kind::Reference ? 0 : MqttLayout::kEmptyTextOffset);
            continue;
        }
        field.setPlace(record, quint32(offset));
        offset += text.size() + 1;
    }
}

// A list: its records one after the other, then the texts of each record in turn. Returns the
// place of the list.
template <typename R, std::size_t N>
quint32 layOutList(QList<R> &list, const std::array<Field<R>, N> &fields, qint64 &offset)
{
    const quint32 place = quint32(offset);
    offset += qint64(MqttLayout::sizeOf(fields)) * list.size();
    for (R &record : list)
        placeTexts(record, fields, offset);
    return place;
}

// value little-endian into size bytes (1 to 8) at out, keeping its low bits.
void storeLittleEndian(char *out, quint64 value, quint32 size)
{
    for (quint32 i = 0; i < size; ++i)
        out[i] = char((value >> (8 * i)) & 0xFF);
}

// One record, each field at its offset in the bytes the record takes.
template <typename R, std::size_t N>
void writeRecord(ImageWriter &w, const R &record, const std::array<Field<R>, N> &fields)
{
    char *out = w.claim(MqttLayout::sizeOf(fields));
    const quint32 base = w.base();
    for (const Field<R> &field : fields) {
        char *at = out + field.offset;
        switch (field.kind) {
        case Kind::Number:
        case Kind::Signed:
        case Kind::DataType:
        case Kind::Options:
            storeLittleEndian(at, field.number(record), field.size);
            break;
        case Kind::ListAddress:
            storeLittleEndian(at, quint32(base + quint32(field.number(record))), 4);
            break;
        case Kind::FixedText:
            std::memcpy(at, field.fixed, field.size);
            break;
        case Kind::TextAddress:
            storeLittleEndian(at, quint32(base + field.place(record)), 4);
            break;
        case Kind::Reference: {
            // address, length, address; all zero for an empty text
            const QByteArray &text = field.text(record);
            const quint32 address = text.isEmpty() ? 0 : quint32(base + field.place(record));
            storeLittleEndian(at, address, 4);
            storeLittleEndian(at + 4, quint32(text.size()), 4);
            storeLittleEndian(at + 8, address, 4);
            break;
        }
        case Kind::EmptyText:
            *at = 0;
            break;
        }
    }
}

template <typename R, std::size_t N>
void writeTexts(ImageWriter &w, const R &record, const std::array<Field<R>, N> &fields)
{
    for (const Field<R> &field : fields)
        if (field.isText())
            w.text(field.text(record), field.place(record));
}

template <typename R, std::size_t N>
void writeList(ImageWriter &w, const QList<R> &list, const std::array<Field<R>, N> &fields)
{
    for (const R &record : list)
        writeRecord(w, record, fields);
    for (const R &record : list)
        writeTexts(w, record, fields);
}

} // namespace

void MqttConfig::layOut()
{
    TMQTT &m = m_mqtt;
    qint64 offset = MqttLayout::kFixedPartSize;
    placeTexts(m, MqttLayout::kFixedPart, offset);

    if (m.Topic_Filter_Count > 0) {
        m.Topic_Filters_Add = layOutList(m.Topic_Filters, MqttLayout::kTopicReference, offset);
        m.Topic_Filter_QoS_Add = layOutList(m.Topic_Filter_QoS, MqttLayout::kQoSEntry, offset);
        m.Subscribe_Data_Add = layOutList(m.Subscribe_Data, MqttLayout::kSubscribeRecord, offset);
    } else {
        m.Topic_Filter_Count = 0;
        m.Topic_Filters_Add = 0;
        m.Topic_Filter_QoS_Add = 0;
        m.Subscribe_Data_Add = 0;
    }

    if (m.Publish_Topic_Count > 0) {
        m.Publish_Data_Add = layOutList(m.Publish_Data, MqttLayout::kPublishRecord, offset);
    } else {
        m.Publish_Topic_Count = 0;
        m.Publish_Data_Add = 0;
    }

    m_size = offset;
    m_laidOut = true;
}

bool MqttConfig::writeInto(char *out, quint32 baseAddress) const
{
    const TMQTT &m = m_mqtt;
    ImageWriter w(baseAddress, out, m_size);

    writeRecord(w, m, MqttLayout::kFixedPart);
    writeTexts(w, m, MqttLayout::kFixedPart);
    if (m.Topic_Filter_Count > 0) {
        writeList(w, m.Topic_Filters, MqttLayout::kTopicReference);
        writeList(w, m.Topic_Filter_QoS, MqttLayout::kQoSEntry);
        writeList(w, m.Subscribe_Data, MqttLayout::kSubscribeRecord);
    }
    if (m.Publish_Topic_Count > 0)
        writeList(w, m.Publish_Data, MqttLayout::kPublishRecord);
    return !w.misplaced() && w.size() == m_size;
}

Result<quint32> MqttConfig::Store_MQTT_Config(QByteArray &tableImage, quint32 position,
                                              quint32 baseAddress) const
{
    if (!m_laidOut)
        return Error{QCoreApplication::translate(
            "MqttConfig", "The MQTT configuration was stored before the topics were "
                          "read and laid out; nothing was written")};
    const qint64 end = qint64(baseAddress) + m_size;
    if (end > qint64(kTableAreaEnd))
        return Error{QCoreApplication::translate(
                         "MqttConfig", "The MQTT configuration is too large: its %1 bytes (texts, "
                                       "certificates and topic lists) from device address %2 "
                                       "would reach device address %3, %4 past the end of "
                                       "the table area at 0xFFFFF")
                         .arg(QString::number(m_size), hex(baseAddress), hex(quint64(end - 1)),
                              byteCount(end - qint64(kTableAreaEnd)))};
    const qint64 imageEnd = qint64(position) + m_size;
    if (imageEnd > tableImage.size())
        return Error{
            QCoreApplication::translate("MqttConfig",
                                        "The MQTT configuration is too large: its %1 bytes from "
                                        "image offset %2 need %3 more than the table image "
                                        "of %4 bytes holds")
                .arg(QString::number(m_size), hex(position),
                     byteCount(imageEnd - tableImage.size()), QString::number(tableImage.size()))};

    char *const out = tableImage.data() + position;
    if (!writeInto(out, baseAddress)) {
        // A layout that disagrees with the writer leaves no half configuration behind.
        std::memset(out, 0, size_t(m_size));
        return Error{QCoreApplication::translate(
            "MqttConfig", "The MQTT configuration could not be laid out consistently; "
                          "nothing was written")};
    }
    return quint32(imageEnd);
}
