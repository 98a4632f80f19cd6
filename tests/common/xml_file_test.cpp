#include "common/xml_file.h"

// Qt
#include <QFile>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>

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
