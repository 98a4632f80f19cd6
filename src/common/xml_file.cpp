#include "common/xml_file.h"

#include "base/atomic_file.h"

// Qt
#include <QDir>
#include <QStringDecoder>

// standard
#include <algorithm>
#include <optional>
#include <sstream>
#include <string_view>
#include <unordered_set>

namespace {

// An attribute that repeats the name of an earlier attribute of its element.
struct RepeatedAttribute
{
    pugi::xml_node element;
    pugi::xml_attribute attribute;
};

// One of 64 marks for a name, from its length and its first and last bytes: names with
// different marks differ, so a name whose mark no earlier name has set needs no compare.
quint64 nameMark(std::string_view name)
{
    const unsigned first = name.empty() ? 0U : static_cast<unsigned char>(name.front());
    const unsigned last = name.empty() ? 0U : static_cast<unsigned char>(name.back());
    return quint64(1) << ((name.size() * 7U + first * 3U + last) & 63U);
}

std::optional<pugi::xml_attribute> repeatedAttributeOf(const pugi::xml_node &element)
{
    // A row carries up to 16 attributes: each name is taken once, and compared with the
    // names before it only when an earlier one has its mark, which is quicker than a set;
    // only an element with many attributes needs the set.
    constexpr int kCompareEach = 32;
    // The names so far; left unset past count, as an element has mostly fewer.
    struct Seen
    {
        const char *data;
        size_t size;
    } earlier[kCompareEach];
    quint64 marks = 0;
    int count = 0;
    pugi::xml_attribute attribute = element.first_attribute();
    for (; count < kCompareEach; attribute = attribute.next_attribute()) {
        const char *text = attribute.name();
        if (isPastLastAttribute(attribute, text))
            return std::nullopt;
        const std::string_view name(text);
        const quint64 mark = nameMark(name);
        if (marks & mark)
            for (int i = 0; i < count; ++i)
                if (std::string_view(earlier[i].data, earlier[i].size) == name)
                    return attribute;
        marks |= mark;
        earlier[count++] = {name.data(), name.size()};
    }
    std::unordered_set<std::string_view> names;
    for (const Seen &seen : earlier)
        names.emplace(seen.data, seen.size);
    for (; attribute; attribute = attribute.next_attribute())
        if (!names.insert(std::string_view(attribute.name())).second)
            return attribute;
    return std::nullopt;
}

// The first element of the tree, in document order, with two attributes of one name, leaving
// out the elements that are children of a checked section (their own children are looked at).
// The walk keeps no stack of its own, so a deep tree costs no more than a long one.
std::optional<RepeatedAttribute>
findRepeatedAttribute(const pugi::xml_document &doc,
                      std::span<const pugi::xml_node> checkedSections = {})
{
    const auto isCheckedRow = [checkedSections](const pugi::xml_node &element) {
        return !checkedSections.empty() &&
               std::ranges::find(checkedSections, element.parent()) != checkedSections.end();
    };
    pugi::xml_node node = doc.first_child();
    while (node) {
        if (node.type() == pugi::node_element && !isCheckedRow(node))
            if (const std::optional<pugi::xml_attribute> repeated = repeatedAttributeOf(node))
                return RepeatedAttribute{node, *repeated};
        // Each step asks the library once: the first child, else the next sibling of the
        // node or of the nearest of its ancestors that has one.
        if (const pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        pugi::xml_node next = node.next_sibling();
        while (!next) {
            node = node.parent();
            if (!node)
                return std::nullopt;
            next = node.next_sibling();
        }
        node = next;
    }
    return std::nullopt;
}

// The byte offset of a parsed attribute in the text it was parsed from: its name lies in the
// same buffer as the name of its element, whose offset pugixml knows.
ptrdiff_t attributeOffset(const RepeatedAttribute &repeated)
{
    const ptrdiff_t element = repeated.element.offset_debug();
    if (element < 0)
        return 0;
    const char *buffer = repeated.element.name() - element;
    return repeated.attribute.name() - buffer;
}

} // namespace

Result<QByteArray> parseXmlFile(const QString &path, pugi::xml_document &doc,
                                unsigned int parseOptions, qint64 sizeLimit)
{
    Result<QByteArray> data = readRegularFile(path, sizeLimit);
    if (!data)
        return data.error();
    const pugi::xml_parse_result parsed =
        doc.load_buffer(data->constData(), size_t(data->size()), parseOptions, pugi::encoding_auto);
    if (!parsed)
        return Error{QStringLiteral("%1: line %2: %3")
                         .arg(QDir::toNativeSeparators(path))
                         .arg(lineOfOffset(*data, qsizetype(parsed.offset)))
                         .arg(QString::fromUtf8(parsed.description()))};
    if (!firstRootElement(doc))
        return Error{QStringLiteral("%1: the document holds no element")
                         .arg(QDir::toNativeSeparators(path))};
    return data;
}

Status checkRepeatedAttributes(const QString &path, const QByteArray &text,
                               const pugi::xml_document &doc)
{
    const std::optional<RepeatedAttribute> repeated = findRepeatedAttribute(doc);
    if (!repeated)
        return Status::success();
    const ptrdiff_t offset = attributeOffset(*repeated);
    const bool inText = offset > 0 && offset < text.size();
    return Error{
        QStringLiteral("%1: line %2: the element %3 has the attribute %4 twice")
            .arg(QDir::toNativeSeparators(path))
            .arg(lineOfOffset(text, qsizetype(inText ? offset : repeated->element.offset_debug())))
            .arg(QString::fromUtf8(repeated->element.name()),
                 QString::fromUtf8(repeated->attribute.name()))};
}

bool hasRepeatedAttributeOutside(const pugi::xml_document &doc,
                                 std::span<const pugi::xml_node> checkedSections)
{
    return findRepeatedAttribute(doc, checkedSections).has_value();
}

Status loadXmlFile(const QString &path, pugi::xml_document &doc, unsigned int parseOptions,
                   qint64 sizeLimit)
{
    const Result<QByteArray> text = parseXmlFile(path, doc, parseOptions, sizeLimit);
    if (!text)
        return text.error();
    // The parser takes a repeated attribute; readers would then disagree about which value
    // counts, and XML allows each name once per element.
    return checkRepeatedAttributes(path, *text, doc);
}

pugi::xml_node firstRootElement(const pugi::xml_document &doc)
{
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element)
            return node;
    return {};
}

int lineOfOffset(const QByteArray &data, qsizetype offset)
{
    const qsizetype end = std::min<qsizetype>(std::max<qsizetype>(offset, 0), data.size());
    return int(QByteArrayView(data.constData(), end).count('\n')) + 1;
}

QByteArray serializeXml(const pugi::xml_document &doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

Status saveXmlFile(const pugi::xml_document &doc, const QString &path, qint64 sizeLimit)
{
    const QByteArray bytes = serializeXml(doc);
    // A file the program cannot read again would lock its user out of every value in it.
    if (bytes.size() > sizeLimit)
        return Error{QStringLiteral("Cannot write %1: the document would take %2 bytes, more than "
                                    "the %3 bytes a document may hold to be read again; "
                                    "nothing is written")
                         .arg(QDir::toNativeSeparators(path))
                         .arg(bytes.size())
                         .arg(sizeLimit)};
    return writeFileAtomically(path, bytes);
}

namespace {

// The length of utf8 when every byte is ASCII, which is almost every value of a project;
// -1 when some byte is not.
qsizetype asciiLength(const char *utf8)
{
    const char *end = utf8;
    while (*end != '\0') {
        if (static_cast<unsigned char>(*end) >= 0x80)
            return -1;
        ++end;
    }
    return end - utf8;
}

} // namespace

bool isUtf8Value(const char *utf8)
{
    if (asciiLength(utf8) >= 0)
        return true;
    return decodeXmlValue(utf8).has_value();
}

std::optional<QString> decodeXmlValue(const char *utf8)
{
    // ASCII is the same text in UTF-8 and Latin-1, and the Latin-1 conversion needs no
    // decoder state.
    if (const qsizetype length = asciiLength(utf8); length >= 0)
        return QString::fromLatin1(utf8, length);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(QByteArrayView(utf8));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString xmlText(const pugi::xml_node &node)
{
    return QString::fromUtf8(node.text().get());
}

QString xmlAttribute(const pugi::xml_node &node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

QByteArray toXmlUtf8(const QString &text)
{
    return text.toUtf8();
}
