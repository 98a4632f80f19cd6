#include "common/xml_file.h"

#include "base/atomic_file.h"

// Qt
#include <QDir>
#include <QStringDecoder>

// standard
#include <sstream>

Status loadXmlFile(const QString &path, pugi::xml_document &doc, unsigned int parseOptions,
                   qint64 sizeLimit)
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
    return Status::success();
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

Status saveXmlFile(const pugi::xml_document &doc, const QString &path)
{
    return writeFileAtomically(path, serializeXml(doc));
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
