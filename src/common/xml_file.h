#pragma once

#include "base/atomic_file.h"
#include "base/result.h"

// Qt
#include <QString>

// standard
#include <optional>
#include <pugixml.hpp>
#include <span>

// How project documents are parsed: comments kept, entities resolved.
inline constexpr unsigned int kDocumentParseOptions = pugi::parse_default | pugi::parse_comments;

// Parses the file at path into doc, keeping comments. A parse failure gives an error that
// names the file, the line and what the parser found wrong; so does an element that repeats an
// attribute (QoS="1" ... QoS="2"), which is not XML. The file is never changed.
// parseOptions are pugixml's parse flags, for a document that needs more than the usual.
// Only a regular file of at most sizeLimit bytes is read (see readRegularFile).
Status loadXmlFile(const QString &path, pugi::xml_document &doc,
                   unsigned int parseOptions = kDocumentParseOptions,
                   qint64 sizeLimit = ReadLimit::kDocument);

// The steps of loadXmlFile, for a reader that tells repeated attributes in the rows it reads
// itself. parseXmlFile reads and parses, giving the bytes it parsed; checkRepeatedAttributes
// then gives loadXmlFile's error for the first element, in document order, that repeats an
// attribute.
Result<QByteArray> parseXmlFile(const QString &path, pugi::xml_document &doc,
                                unsigned int parseOptions = kDocumentParseOptions,
                                qint64 sizeLimit = ReadLimit::kDocument);
Status checkRepeatedAttributes(const QString &path, const QByteArray &text,
                               const pugi::xml_document &doc);
// Whether an element repeats an attribute, leaving out the children of checkedSections (the
// children of those children are looked at).
bool hasRepeatedAttributeOutside(const pugi::xml_document &doc,
                                 std::span<const pugi::xml_node> checkedSections);

// The first top-level element: documents take it as their root whatever its name.
pugi::xml_node firstRootElement(const pugi::xml_document &doc);

// The 1-based line of a byte offset into data.
int lineOfOffset(const QByteArray &data, qsizetype offset);

// Serialises doc as the project documents are stored: UTF-8, no declaration, no
// indentation, no line breaks between nodes, and line breaks inside attribute values kept
// as character references so a reader sees them again.
QByteArray serializeXml(const pugi::xml_document &doc);

// serializeXml, then writeFileAtomically. A document longer than sizeLimit bytes, the most
// loadXmlFile reads back, is not written: the old file stays and the error names the file, its
// size and the limit.
Status saveXmlFile(const pugi::xml_document &doc, const QString &path,
                   qint64 sizeLimit = ReadLimit::kDocument);

// A value's UTF-8 bytes decoded exactly: a leading U+FEFF is part of the text, not a
// byte-order mark to drop. Nothing when the bytes are not UTF-8 (a file saved by hand in
// another encoding), which would otherwise be replaced silently and written back changed.
std::optional<QString> decodeXmlValue(const char *utf8);
// Whether decodeXmlValue would take the bytes, without building the text.
bool isUtf8Value(const char *utf8);

// Whether the name a parsed node gives is expected: compared in place, a byte at a time up to
// the first that differs, for readers that match every attribute of every row by name.
inline bool isXmlName(const char *name, const char *expected)
{
    while (*name == *expected) {
        if (*name == '\0')
            return true;
        ++name;
        ++expected;
    }
    return false;
}

// Whether a loop over an element's attributes has passed the last one, given the name of the
// attribute at hand. A parsed attribute always has a name, so the library is asked only about
// an empty one: the loops over every attribute of every row ask it once an attribute, not
// twice.
inline bool isPastLastAttribute(const pugi::xml_attribute &attribute, const char *name)
{
    return *name == '\0' && !attribute;
}

// For a reader that takes every attribute of every row once and leaves the repeat check of
// those rows to itself: it says, attribute by attribute, whether a name it keeps a slot for found
// the slot taken, and hands over the names it does not keep, which are compared among
// themselves. When a row may repeat a name, or has more such names than are kept for the
// compare, the watch turns suspect and the whole document is to be checked.
class RepeatWatch
{
public:
    // A new row begins.
    void startRow() { m_count = 0; }
    void known(bool slotTaken) { m_suspect = m_suspect || slotTaken; }
    void other(const char *name)
    {
        if (m_count == kKept) {
            m_suspect = true;
            return;
        }
        for (int i = 0; i < m_count; ++i)
            if (isXmlName(name, m_others[i]))
                m_suspect = true;
        m_others[m_count++] = name;
    }
    bool suspect() const { return m_suspect; }

private:
    static constexpr int kKept = 8;
    const char *m_others[kKept] = {};
    int m_count = 0;
    bool m_suspect = false;
};

// Element text and attribute value as QString (UTF-8 decoding).
QString xmlText(const pugi::xml_node &node);
QString xmlAttribute(const pugi::xml_node &node, const char *name);
// UTF-8 bytes for pugixml setters.
QByteArray toXmlUtf8(const QString &text);
