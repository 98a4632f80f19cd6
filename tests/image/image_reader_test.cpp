/*
 * Tests that the image reader gives back the MQTT record which MqttConfig::Store_MQTT_Config
 * wrote. Each test fills a project, loads it into a config and stores the config into a bank2
 * image at offset 0xE000, which is device address 0x8E000. It then reads the record back with
 * readMqttConfig or readDeviceImages. The damaged cases change single little-endian words at known
 * field offsets and check that the reader names the field and goes on reading the rest.
 */
#include "image/image_reader.h"
#include "image/parameter_block_layout.h"
#include "mqtt_test_support.h"

// Qt
#include <QtEndian>

using namespace mqtt_test;

namespace {

// Settings with every text of the pool, two publish rows and two subscribe rows (one with
// bit markers): the reader must give back the compiler's own record, places included.
void fillProject(MqttProject &project)
{
    // The certificate file must exist before the settings name it as c.pem, so the load can take
    // its bytes into TLS_Client_Cert.
    project.write(QStringLiteral("Certificates/c.pem"), "C\n");
    project.settings(
        "<MQTT_Server_URL>broker.example</MQTT_Server_URL><MQTT_Server_Port>8883"
        "</MQTT_Server_Port><MQTT_Client_ID>gw-\xC3\xA9</MQTT_Client_ID>"
        "<MQTT_Keep_Alive>60</MQTT_Keep_Alive><MQTT_Clean_Session>1</MQTT_Clean_Session>"
        "<MQTT_WillFlag>1</MQTT_WillFlag><MQTT_Will_Topic_Name>wt</MQTT_Will_Topic_Name>"
        "<MQTT_Will_Message>wm</MQTT_Will_Message><MQTT_Will_Retained>1</MQTT_Will_Retained>"
        "<MQTT_Will_QoS>1</MQTT_Will_QoS>"
        "<MQTT_PublishTopicConnection>1</MQTT_PublishTopicConnection>"
        "<MQTT_Connection_Topic_Name>ct</MQTT_Connection_Topic_Name>"
        "<MQTT_Connection_Message>cm</MQTT_Connection_Message>"
        "<MQTT_Username>u</MQTT_Username><MQTT_Password>p</MQTT_Password>"
        "<TLS_Enable>1</TLS_Enable><TLS_En_Client_Auth>1</TLS_En_Client_Auth>"
        "<TLS_Client_Auth_Certificate>c.pem</TLS_Client_Auth_Certificate>"
        "<TLS_Client_Auth_Key>k</TLS_Client_Auth_Key>"
        "<TLS_Client_Auth_Key_Password>kp</TLS_Client_Auth_Key_Password>"
        "<NTP_Server_URL>n</NTP_Server_URL>");
    // The first argument holds the publish rows and the second the subscribe rows; the second
    // subscribe row's template carries the bit markers @a16.8@ and @b24.8@.
    project.topics(
        R"(<row Topic="a/b" Retained="Y" QoS="1" DataType="Float" Dimension="8" Position="16" )"
        R"(Template="{&quot;v&quot;:$VALUE$}" OnChange="Y" OnCMD="N" OnTimer="Y" Time="500" )"
        R"(Mnemonic="T1"/>)"
        R"(<row Topic="c" Retained="N" QoS="2" DataType="String" Dimension="10" Position="30" )"
        R"(Template="$VALUE$" OnChange="N" OnCMD="Y" OnTimer="N" Time="" Mnemonic=""/>)",
        R"(<row Topic="plant/+/set" Retained="N" QoS="1" DataType="SInt" Dimension="2" )"
        R"(Position="100" Template="v=$VALUE$" Mnemonic="S1"/>)"
        R"(<row Topic="bits/#" Retained="N" QoS="0" DataType="Int" Dimension="1" Position="0" )"
        R"(Template="@a16.8@@b24.8@" Mnemonic="S2"/>)");
}

QByteArray storedImage(const MqttConfig &config)
{
    // The buffer is 0x80000 bytes, large enough for any configuration starting at offset 0xE000.
    // The store returns the offset just past what it wrote, so left() ends the image where the
    // configuration ends; if the store fails, the image is empty.
    QByteArray image(0x80000, '\0');
    const Result<quint32> end = config.Store_MQTT_Config(image, 0xE000, 0x8E000);
    EXPECT_TRUE(end.ok());
    return image.left(end.ok() ? qsizetype(*end) : 0);
}

} // namespace

TEST(ImageReader, GivesBackTheCompilersRecord)
{
    MqttProject project;
    fillProject(project);
    MqttConfig config;
    ASSERT_TRUE(project.load(config).ok());

    const MqttConfigImage read = readMqttConfig(storedImage(config));

    EXPECT_TRUE(read.problems.isEmpty()) << read.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(read.record == config.record());
    // a few values by hand, so a fault shared by writer and reader still shows
    ASSERT_EQ(read.record.Publish_Data.size(), 2);
    EXPECT_EQ(read.record.Publish_Data[0].Output_Template, QByteArray("{\"v\":$VALUE$}"));
    // OnChange and OnTimer are set and OnCMD is not, so 1 + 4 = 5. This matches the dump test,
    // where 4 reads "on timer" and 3 reads "on change, on command".
    EXPECT_EQ(read.record.Publish_Data[0].Options, 5u);
    EXPECT_EQ(read.record.Publish_Data[0].Timer, 500u);
    ASSERT_EQ(read.record.Subscribe_Data.size(), 2);
    EXPECT_EQ(read.record.Topic_Filters[0].CString, QByteArray("plant/+/set"));
    EXPECT_EQ(read.record.Topic_Filter_QoS[0], 1);
    // The marker @a16.8@ starts at bit 16, and 16 / 8 gives byte position 2.
    EXPECT_EQ(read.record.Subscribe_Data[1].Position, 2u);
    EXPECT_EQ(read.record.Subscribe_Data[1].Length,
              3u); // (24 + 8) div 8 - 2 + 1, as the compiler counts
    EXPECT_EQ(read.record.Connect_Data.ClientID.CString, QByteArray("gw-\xC3\xA9"));
    // The file held "C\n"; the stored certificate has a CR added before the LF.
    EXPECT_EQ(read.record.TLS_Client_Cert, QByteArray("C\r\n"));
}

// A damaged configuration is read as far as it goes; each field that cannot be read is named
// with what is wrong, and is left empty.
TEST(ImageReader, NamesWhatCannotBeRead)
{
    MqttProject project;
    fillProject(project);
    MqttConfig config;
    ASSERT_TRUE(project.load(config).ok());
    const QByteArray good = storedImage(config);
    const quint32 base = 0xE000;
    const auto put32 = [](QByteArray &image, qsizetype at, quint32 value) {
        qToLittleEndian(value, image.data() + at);
    };

    {
        QByteArray image = good;
        // Offset 8 is Server_Address, shown at 0x8E008 in the dump. 0x90000 lies past the end of
        // the image, so only this field is emptied and reported, while ClientID is still read.
        put32(image, base + 8, 0x90000); // Server_Address past the end
        const MqttConfigImage read = readMqttConfig(image);
        EXPECT_TRUE(read.record.Server_Address.isEmpty());
        ASSERT_EQ(read.problems.size(), 1);
        EXPECT_EQ(read.problems[0].toStdString(),
                  "Server_Address: 0x90000 points outside the image (0x80000 ... " +
                      imageAddressText(0x80000 + image.size() - 1).toStdString() + ")");
        EXPECT_EQ(read.record.Connect_Data.ClientID.CString, QByteArray("gw-\xC3\xA9"));
    }
    {
        QByteArray image = good;
        // ClientID starts at offset 23, and a string reference is an address, a length and the
        // same address again. Offset 23 + 8 is the second address, and 0x8E001 differs from the
        // first copy by one.
        put32(image, base + 23 + 8, 0x8E001); // second address of ClientID
        const MqttConfigImage read = readMqttConfig(image);
        ASSERT_EQ(read.problems.size(), 1);
        EXPECT_EQ(read.problems[0].toStdString(),
                  "ClientID: second address 0x8E001 differs from the first");
    }
    {
        QByteArray image = good;
        // Offset 113 is Publish_Topic_Count. The reader keeps the count as stored but reports that
        // far fewer entries fit in the image.
        put32(image, base + 113, 1000); // Publish_Topic_Count
        const MqttConfigImage read = readMqttConfig(image);
        EXPECT_EQ(read.record.Publish_Topic_Count, 1000);
        EXPECT_FALSE(read.problems.isEmpty());
        EXPECT_TRUE(
            read.problems[0].startsWith(QStringLiteral("Publish_Data: 1000 entries, but only ")))
            << read.problems[0].toStdString();
    }
}

TEST(ImageReader, DeviceImagesFollowTheBlocksAddress)
{
    MqttProject project;
    fillProject(project);
    MqttConfig config;
    ASSERT_TRUE(project.load(config).ok());
    const QByteArray bank2 = storedImage(config);
    QByteArray bank1(2048, '\0');
    // Only the MQTT address is written into a zeroed block, and the block's checksum is never
    // computed.
    storeNumber(bank1, BlockLayout::MqttAddress, 0x8E000);

    const Result<DeviceImageContent> content = readDeviceImages(bank1, bank2);
    ASSERT_TRUE(content.ok()) << content.error().message.toStdString();
    EXPECT_TRUE(content->mqtt.record == config.record());
    EXPECT_EQ(content->block.mqttAddress, 0x8E000u);
    EXPECT_FALSE(content->block.checksumCorrect()); // the block above was never summed

    // 0x8E000 + size - 0xE000 equals 0x80000 + size, one byte past the last device address held by
    // bank2, so the read must fail.
    storeNumber(bank1, BlockLayout::MqttAddress, 0x8E000 + quint32(bank2.size()) - 0xE000);
    const Result<DeviceImageContent> outside = readDeviceImages(bank1, bank2);
    ASSERT_FALSE(outside.ok());
    EXPECT_TRUE(outside.error().message.startsWith(
        QStringLiteral("bank1.bin: the MQTT configuration address ")));

    // A parameter block that is not 2048 bytes long is refused, and the message gives its actual
    // size.
    EXPECT_EQ(readDeviceImages(bank1.left(100), bank2).error().message.toStdString(),
              "bank1.bin: a parameter block has 2048 bytes; this one has 100");
}
