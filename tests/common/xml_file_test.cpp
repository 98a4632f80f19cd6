#include "common/xml_file.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// Documents are stored raw: root first, no declaration, no indentation, comment after the
// root; a line break inside an attribute must come back unchanged after a save and a load.
TEST(XmlFile, SavesRawAndKeepsLineBreaksInAttributes)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Root");
    pugi::xml_node row = root.append_child("Row").append_child("row");
    row.append_attribute("Template") = "a\r\nb";
    doc.append_child(pugi::node_comment).set_value("SW_VERSION = 1.001");

    const QByteArray bytes = serializeXml(doc);

    EXPECT_EQ(bytes, QByteArray("<Root><Row><row Template=\"a&#13;&#10;b\"/></Row></Root>"
                                "<!--SW_VERSION = 1.001-->"));
    pugi::xml_document again;
    ASSERT_TRUE(again.load_buffer(bytes.constData(), size_t(bytes.size())));
    EXPECT_STREQ(again.child("Root").child("Row").child("row").attribute("Template").value(),
                 "a\r\nb");
}

// A damaged document is reported with its file name and line, and the file stays as it was.
TEST(XmlFile, ParseErrorNamesFileAndLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("broken.xml"));
    const QByteArray content("<Root>\n<a>\n</b>\n</Root>");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    pugi::xml_document doc;
    const Status status = loadXmlFile(path, doc);

    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().message.contains(QStringLiteral("broken.xml")));
    EXPECT_TRUE(status.error().message.contains(QStringLiteral("line 3")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
}

// A value is decoded exactly or refused: ASCII, multi-byte UTF-8 and a leading U+FEFF come
// through as they stand; bytes of another encoding are never replaced silently.
TEST(XmlFile, DecodesValuesExactlyOrRefusesThem)
{
    struct Case
    {
        const char *bytes;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {"", QString()},
        {"Plant/Line 1", QStringLiteral("Plant/Line 1")},
        {"Temperatur \xC2\xB0"
         "C",
         QString::fromUtf16(u"Temperatur \u00B0C")},
        {"\xEF\xBB\xBFhead", QChar(0xFEFF) + QStringLiteral("head")},
        {"\xE2\x82\xAC", QString::fromUtf16(u"\u20AC")},
        {"Temperatur \xB0"
         "C",
         std::nullopt},                 // Latin-1
        {"\xC0\xAF", std::nullopt},     // overlong "/"
        {"\xED\xA0\x80", std::nullopt}, // a surrogate
        {"ab\xE2\x82", std::nullopt},   // cut short
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(decodeXmlValue(c.bytes), c.text);
        EXPECT_EQ(isUtf8Value(c.bytes), c.text.has_value());
    }
}

namespace {

QByteArray many(const char *attributeFormat, int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QByteArray(" ") + QByteArray(attributeFormat).replace("%", QByteArray::number(i));
    return text;
}

struct RepeatedAttributeCase
{
    const char *name;
    QByteArray xml;
    int line;
    const char *element;
    const char *attribute;
};

void PrintTo(const RepeatedAttributeCase &c, std::ostream *os)
{
    *os << c.name;
}

// The parser would take each of these; readers would then disagree about which value counts.
const RepeatedAttributeCase kRepeatedAttributes[] = {
    {"InOneLine", "<M>\n<P>\n<row Topic=\"t\" QoS=\"1\" Retained=\"N\" QoS=\"2\"/>\n</P>\n</M>", 3,
     "row", "QoS"},
    // the line of the second one, where a tag runs over several lines
    {"OnALaterLineOfTheTag", "<M><P><row Topic=\"t\"\n  QoS=\"1\"\n  QoS=\"1\"/></P></M>", 3, "row",
     "QoS"},
    {"OnTheRoot", "<M a=\"1\" a=\"1\"><P/></M>", 1, "M", "a"},
    {"DeepDown", "<a><b><c><d><e>\n<f x=\"\" y=\"\" x=\"\"/></e></d></c></b></a>", 2, "f", "x"},
    // in a later section, reached by climbing back from the rows of an earlier one
    {"AfterClimbingBack", "<M><P><row a=\"1\"/></P>\n<S><row b=\"1\" b=\"2\"/></S></M>", 2, "row",
     "b"},
    // among names of one length that begin and end alike
    {"AmongNamesAlike", "<M>\n<row abc=\"\" axc=\"\" abc=\"\"/></M>", 2, "row", "abc"},
    // an element with more attributes than are compared one by one
    {"AmongManyAttributes", "<M>\n<row" + many("a%=\"\"", 200) + " a7=\"x\"/></M>", 2, "row", "a7"},
};

class RepeatedAttribute : public ::testing::TestWithParam<RepeatedAttributeCase>
{
};

// An element with one attribute twice is not XML: the load refuses it, naming the file, the
// line and the attribute, and leaves the file as it was.
TEST_P(RepeatedAttribute, RefusedNamingFileLineAndAttribute)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("MQTT_Set_Topic.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().xml);
    file.close();
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_buffer(GetParam().xml.constData(), size_t(GetParam().xml.size())))
        << "pugixml itself takes the document";

    pugi::xml_document doc;
    const Status status = loadXmlFile(path, doc);

    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message,
              QStringLiteral("%1: line %2: the element %3 has the attribute %4 twice")
                  .arg(QDir::toNativeSeparators(path))
                  .arg(GetParam().line)
                  .arg(QLatin1String(GetParam().element), QLatin1String(GetParam().attribute)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), GetParam().xml);
}

INSTANTIATE_TEST_SUITE_P(Documents, RepeatedAttribute, ::testing::ValuesIn(kRepeatedAttributes),
                         [](const auto &info) { return std::string(info.param.name); });

// The same names on different elements, and names that only begin alike, are fine.
TEST(XmlFile, AttributesRepeatedAcrossElementsAreFine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("doc.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // abc and axc: one length, the same first and last bytes, different names
    file.write("<M><row QoS=\"1\" QoSx=\"1\"/><row QoS=\"2\"/><big" + many("a%=\"\"", 100) +
               "/><row abc=\"1\" axc=\"2\"/></M>");
    file.close();

    pugi::xml_document doc;
    const Status status = loadXmlFile(path, doc);

    EXPECT_TRUE(status.ok()) << status.error().message.toStdString();
}

// A document the reader would refuse for its size is not written: the old file stays, and the
// error names the file and the limit. At the limit exactly it is written.
TEST(XmlFile, SaveRefusesWhatTheReaderWouldRefuse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("MQTT_Set_Topic.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    pugi::xml_document doc;
    doc.append_child("M").append_attribute("a") = "&&";
    const QByteArray bytes = serializeXml(doc);
    ASSERT_EQ(bytes, QByteArray("<M a=\"&amp;&amp;\"/>"));

    const Status over = saveXmlFile(doc, path, bytes.size() - 1);

    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error().message,
              QStringLiteral("Cannot write %1: the document would take %2 bytes, more than the %3 "
                             "bytes a document may hold to be read again; nothing is written")
                  .arg(QDir::toNativeSeparators(path))
                  .arg(bytes.size())
                  .arg(bytes.size() - 1));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old"));
    file.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("MQTT_Set_Topic.xml")});

    ASSERT_TRUE(saveXmlFile(doc, path, bytes.size()).ok());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

} // namespace
