// The topic document: written byte for byte, read with its required and optional attributes,
// and the option that keeps line breaks in templates.

#include "mqtt/mqtt_topic_document.h"

// Qt
#include <QFile>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace {

class MqttTopicDocumentFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    void write(const QByteArray &bytes)
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray read() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath(QStringLiteral("MQTT_Set_Topic.xml"));
};

// Two publish rows (one with a two-line template and markup characters, one inserted and never
// touched), a topic of blanks that ends the table, and one subscribe row with its hidden
// columns filled; the option is checked.
TEST_F(MqttTopicDocumentFile, SavesTheTablesAsTyped)
{
    using namespace MqttPublishColumn;
    MqttTopicDocument document;
    document.publish.setRowCells(
        1, {QStringLiteral("plant/temp"), QStringLiteral("Y"), QStringLiteral("1"),
            QStringLiteral("Int"), QStringLiteral("2"), QStringLiteral("$10"), QString(),
            QStringLiteral("N"), QString(), QStringLiteral("{\"t\":$VALUE$}\r\nend"),
            QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("Y"), QStringLiteral("1000"),
            QStringLiteral("Temp & <hum")});
    document.publish.setCell(2, Topic, QStringLiteral(" spaced "));
    document.publish.setCell(3, Topic, QStringLiteral("   "));
    document.publish.setCell(3, Mnemonic, QStringLiteral("blank topic"));
    document.publish.setCell(4, Topic, QStringLiteral("lost"));
    document.subscribe.setRowCells(
        1, {QStringLiteral("plant/set"), QStringLiteral("N"), QStringLiteral("0"),
            QStringLiteral("Float"), QStringLiteral("4"), QStringLiteral("0x20"),
            QStringLiteral("10.0.0.1"), QStringLiteral("502"), QStringLiteral("TCP"),
            QStringLiteral("x"), QStringLiteral("Y"), QStringLiteral("$VALUE$"),
            QStringLiteral("Set")});
    document.allowCrLf = true;

    // Rows 3 and 4 hold data after the end of the table: the save will not lose them. Emptied
    // (as the editor does once the user agrees), they are left out.
    ASSERT_FALSE(document.save(m_path).ok());
    ASSERT_FALSE(QFile::exists(m_path));
    MqttTopicDocument::publishLayout().clearRowsAfterEnd(document.publish);
    ASSERT_TRUE(document.save(m_path).ok());

    EXPECT_EQ(read(),
              QByteArray("<MQTT_Set_Topic><MQTT_Publish>"
                         "<row Topic=\"plant/temp\" Retained=\"Y\" QoS=\"1\" DataType=\"Int\" "
                         "Dimension=\"2\" Position=\"$10\" IPAddress=\"\" FormatHex=\"N\" "
                         "InputTemplate=\"\" Template=\"{&quot;t&quot;:$VALUE$}&#13;&#10;end\" "
                         "OnChange=\"Y\" OnCMD=\"N\" OnTimer=\"Y\" Time=\"1000\" "
                         "Mnemonic=\"Temp &amp; &lt;hum\"/>"
                         "<row Topic=\" spaced \" Retained=\"\" QoS=\"\" DataType=\"\" "
                         "Dimension=\"\" Position=\"\" IPAddress=\"\" FormatHex=\"\" "
                         "InputTemplate=\"\" Template=\"\" OnChange=\"\" OnCMD=\"\" OnTimer=\"\" "
                         "Time=\"\" Mnemonic=\"\"/>"
                         "</MQTT_Publish><MQTT_Subscribe>"
                         "<row Topic=\"plant/set\" Retained=\"N\" QoS=\"0\" DataType=\"Float\" "
                         "Dimension=\"4\" Position=\"0x20\" IPAddress=\"10.0.0.1\" Port=\"502\" "
                         "EthType=\"TCP\" InputTemplate=\"x\" FormatHex=\"Y\" "
                         "Template=\"$VALUE$\" Mnemonic=\"Set\"/>"
                         "</MQTT_Subscribe><MQTT_Options><Option_Allow_CR_LF>Y</Option_Allow_CR_LF>"
                         "</MQTT_Options></MQTT_Set_Topic><!--SW_VERSION = 1.001-->"));
    // The template comes back with its line break.
    const Result<MqttTopicDocument> loaded = MqttTopicDocument::load(m_path);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    EXPECT_EQ(loaded->publish.cell(1, Template), QStringLiteral("{\"t\":$VALUE$}\r\nend"));
    EXPECT_TRUE(loaded->allowCrLf);
}

// An empty document still has both sections and the option, unchecked.
TEST_F(MqttTopicDocumentFile, SavesEmptyTables)
{
    ASSERT_TRUE(MqttTopicDocument().save(m_path).ok());

    EXPECT_EQ(read(), QByteArray("<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe/><MQTT_Options>"
                                 "<Option_Allow_CR_LF>N</Option_Allow_CR_LF></MQTT_Options>"
                                 "</MQTT_Set_Topic><!--SW_VERSION = 1.001-->"));
}

// One attribute left out of an otherwise full row: a check box reads "N", another optional
// value stays empty, and a required one fails the load.
struct MissingAttributeCase
{
    const char *name;
    bool publish;
    const char *attribute;
    std::optional<const char *> cell; // nothing: the load fails
};

// Test names and failures show the case's name, not its bytes.
void PrintTo(const MissingAttributeCase &c, std::ostream *out)
{
    *out << c.name;
}

constexpr MissingAttributeCase kMissingAttributeCases[] = {
    {"PublishTopic", true, "Topic", std::nullopt},
    {"PublishRetained", true, "Retained", std::nullopt},
    {"PublishQoS", true, "QoS", std::nullopt},
    {"PublishMnemonic", true, "Mnemonic", std::nullopt},
    {"PublishDataType", true, "DataType", ""},
    {"PublishDimension", true, "Dimension", ""},
    {"PublishPosition", true, "Position", ""},
    {"PublishIPAddress", true, "IPAddress", ""},
    {"PublishInputTemplate", true, "InputTemplate", ""},
    {"PublishTemplate", true, "Template", ""},
    {"PublishTime", true, "Time", ""},
    {"PublishFormatHex", true, "FormatHex", "N"},
    {"PublishOnChange", true, "OnChange", "N"},
    {"PublishOnCMD", true, "OnCMD", "N"},
    {"PublishOnTimer", true, "OnTimer", "N"},
    {"SubscribeTopic", false, "Topic", std::nullopt},
    {"SubscribeRetained", false, "Retained", std::nullopt},
    {"SubscribeQoS", false, "QoS", std::nullopt},
    {"SubscribeMnemonic", false, "Mnemonic", std::nullopt},
    {"SubscribeDataType", false, "DataType", ""},
    {"SubscribeDimension", false, "Dimension", ""},
    {"SubscribePosition", false, "Position", ""},
    {"SubscribeIPAddress", false, "IPAddress", ""},
    {"SubscribePort", false, "Port", ""},
    {"SubscribeEthType", false, "EthType", ""},
    {"SubscribeInputTemplate", false, "InputTemplate", ""},
    {"SubscribeTemplate", false, "Template", ""},
    {"SubscribeFormatHex", false, "FormatHex", "N"},
};

class MqttMissingAttribute : public MqttTopicDocumentFile,
                             public ::testing::WithParamInterface<MissingAttributeCase>
{
};

TEST_P(MqttMissingAttribute, TakesItsDefaultOrFails)
{
    const MissingAttributeCase &c = GetParam();
    const TableLayout &layout =
        c.publish ? MqttTopicDocument::publishLayout() : MqttTopicDocument::subscribeLayout();
    QByteArray row = "<row";
    int column = 0;
    for (int index = 0; index < int(layout.columns.size()); ++index)
        if (qstrcmp(layout.columns[size_t(index)].attribute, c.attribute) == 0)
            column = index + 1;
        else
            row += QByteArray(" ") + layout.columns[size_t(index)].attribute + "=\"Y\"";
    row += "/>";
    ASSERT_GT(column, 0) << "no column " << c.attribute;
    const QByteArray bytes = c.publish ? "<MQTT_Set_Topic><MQTT_Publish>" + row +
                                             "</MQTT_Publish><MQTT_Subscribe/></MQTT_Set_Topic>"
                                       : "<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe>" + row +
                                             "</MQTT_Subscribe></MQTT_Set_Topic>";
    write(bytes);

    const Result<MqttTopicDocument> loaded = MqttTopicDocument::load(m_path);

    if (!c.cell) {
        ASSERT_FALSE(loaded.ok());
        EXPECT_TRUE(loaded.error().message.contains(QString::fromLatin1(c.attribute)));
        EXPECT_EQ(read(), bytes);
        return;
    }
    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    const GridTable &table = c.publish ? loaded->publish : loaded->subscribe;
    EXPECT_EQ(table.cell(1, column), QString::fromLatin1(*c.cell));
    EXPECT_EQ(table.cell(1, 1), QStringLiteral("Y"));
}

INSTANTIATE_TEST_SUITE_P(Rows, MqttMissingAttribute, ::testing::ValuesIn(kMissingAttributeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Only the exact text "Y" checks "Allow CR and LF in Template".
struct OptionCase
{
    const char *name;
    const char *options;
    bool allowCrLf;
};

// Test names and failures show the case's name, not its bytes.
void PrintTo(const OptionCase &c, std::ostream *out)
{
    *out << c.name;
}

constexpr OptionCase kOptionCases[] = {
    {"Y", "<MQTT_Options><Option_Allow_CR_LF>Y</Option_Allow_CR_LF></MQTT_Options>", true},
    {"LowerCaseY", "<MQTT_Options><Option_Allow_CR_LF>y</Option_Allow_CR_LF></MQTT_Options>",
     false},
    {"BlankBeforeY", "<MQTT_Options><Option_Allow_CR_LF> Y</Option_Allow_CR_LF></MQTT_Options>",
     false},
    {"N", "<MQTT_Options><Option_Allow_CR_LF>N</Option_Allow_CR_LF></MQTT_Options>", false},
    {"EmptyElement", "<MQTT_Options><Option_Allow_CR_LF/></MQTT_Options>", false},
    {"NoOptionElement", "<MQTT_Options/>", false},
    {"NoOptionsSection", "", false},
};

class MqttOption : public MqttTopicDocumentFile, public ::testing::WithParamInterface<OptionCase>
{
};

TEST_P(MqttOption, ReadsOnlyExactY)
{
    write(QByteArray("<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe/>") + GetParam().options +
          "</MQTT_Set_Topic>");

    const Result<MqttTopicDocument> loaded = MqttTopicDocument::load(m_path);

    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    EXPECT_EQ(loaded->allowCrLf, GetParam().allowCrLf);
}

INSTANTIATE_TEST_SUITE_P(Options, MqttOption, ::testing::ValuesIn(kOptionCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A comment among the rows takes a row's place like every other child, and is no row.
TEST_F(MqttTopicDocumentFile, RefusesACommentAmongTheRows)
{
    const QByteArray bytes("<MQTT_Set_Topic><MQTT_Publish>\n<!-- disabled -->\n</MQTT_Publish>"
                           "<MQTT_Subscribe/></MQTT_Set_Topic>");
    write(bytes);

    const Result<MqttTopicDocument> loaded = MqttTopicDocument::load(m_path);

    ASSERT_FALSE(loaded.ok());
    EXPECT_TRUE(loaded.error().message.contains(QStringLiteral("line 2:")))
        << loaded.error().message.toStdString();
    EXPECT_TRUE(loaded.error().message.contains(QStringLiteral("row 1 of MQTT_Publish")));
    EXPECT_EQ(read(), bytes);
}

} // namespace
