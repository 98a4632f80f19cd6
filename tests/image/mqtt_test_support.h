#pragma once

#include "common/xml_file.h"
#include "image/mqtt_config.h"
#include "image/mqtt_config_layout.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <vector>

namespace mqtt_test {

// Expected bytes are written as {offset, bytes} pieces over a zero-filled block; offsets are
// from the start of the MQTT configuration (device address 0x8E000).
struct Piece
{
    quint32 offset;
    QByteArray bytes;
};

// Hexadecimal bytes, blanks between them allowed: "DC E0 08 00".
inline QByteArray hx(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}

// A text as it is stored: its UTF-8 bytes and one zero byte.
inline QByteArray tx(const char *utf8)
{
    return QByteArray(utf8) + '\0';
}

inline QByteArray blockOf(int size, const std::vector<Piece> &pieces)
{
    QByteArray block(size, '\0');
    for (const Piece &piece : pieces) {
        EXPECT_LE(qsizetype(piece.offset) + piece.bytes.size(), qsizetype(size))
            << "expected piece at " << piece.offset << " runs past the block";
        block.replace(piece.offset, piece.bytes.size(), piece.bytes);
    }
    return block;
}

inline std::vector<Piece> operator+(std::vector<Piece> first, const std::vector<Piece> &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The fixed part of a configuration without any text or list: the two structure
// identifiers, protocol version 4, every plain text address at the shared empty text
// (0x8E000 + 220 = 0x8E0DC) and every list address at 0x8E000.
inline std::vector<Piece> emptyFixedPart()
{
    return {{8, hx("DC E0 08 00")},   {14, hx("4D 51 54 43")},  {22, hx("04")},
            {39, hx("4D 51 54 57")},  {101, hx("00 E0 08 00")}, {105, hx("00 E0 08 00")},
            {109, hx("00 E0 08 00")}, {117, hx("00 E0 08 00")}, {129, hx("DC E0 08 00")},
            {141, hx("DC E0 08 00")}, {149, hx("DC E0 08 00")}, {161, hx("DC E0 08 00")},
            {165, hx("DC E0 08 00")}, {212, hx("DC E0 08 00")}};
}

// What an empty settings document adds: mode 2, send time 10, port 1883 (0x075B), NTP poll
// 1000 (0x03E8).
inline std::vector<Piece> settingsDefaults()
{
    return {{0, hx("02 00 00 00")},
            {4, hx("0A 00 00 00")},
            {12, hx("5B 07")},
            {169, hx("E8 03 00 00")}};
}

// The configuration of two publish rows and no subscribe row, on an empty settings
// document: records at 221 and 270; texts T1 319, a/b 322, $VALUE$ 326, c 334, $VALUE$ 336;
// 344 bytes. Row 1: retained, QoS 1, FLOAT, 4 bytes at 16, timer 500 ms, on timer. Row 2:
// QoS 2, data type 0, 4 bytes at 0, on change and on command, no description.
inline QByteArray twoPublishRowsBlock()
{
    return blockOf(344,
                   emptyFixedPart() + settingsDefaults() +
                       std::vector<Piece>{
                           {113, hx("02 00 00 00  DD E0 08 00")},
                           {221, hx("3F E1 08 00  42 E1 08 00 03 00 00 00 42 E1 08 00  01"
                                    "  01 00 00 00  DC E0 08 00  46 E1 08 00  00 00 00 00"
                                    "  10 00 00 00  04 00  02 00  F4 01 00 00  04 00 00 00")},
                           {270, hx("DC E0 08 00  4E E1 08 00 01 00 00 00 4E E1 08 00  00"
                                    "  02 00 00 00  DC E0 08 00  50 E1 08 00  00 00 00 00"
                                    "  00 00 00 00  04 00  00 00  00 00 00 00  03 00 00 00")},
                           {319, tx("T1") + tx("a/b") + tx("$VALUE$") + tx("c") + tx("$VALUE$")},
                       });
}

// Names the first differing offset, so a failure says where the layout went wrong.
inline ::testing::AssertionResult sameBytes(const QByteArray &actual, const QByteArray &expected)
{
    const qsizetype common = std::min(actual.size(), expected.size());
    for (qsizetype i = 0; i < common; ++i)
        if (actual.at(i) != expected.at(i))
            return ::testing::AssertionFailure()
                   << "first difference at offset " << i << ": actual "
                   << actual.mid(i, 16).toHex(' ').toStdString() << ", expected "
                   << expected.mid(i, 16).toHex(' ').toStdString();
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << "actual size " << actual.size() << ", expected size " << expected.size();
    return ::testing::AssertionSuccess();
}

// A project folder with the two documents and certificate files, compiled as the driver
// does it: reset, settings (when the document exists), topics, store at 0xE000 / 0x8E000.
class MqttProject
{
public:
    MqttProject() { EXPECT_TRUE(m_dir.isValid()); }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString certificates() const { return path(QStringLiteral("Certificates")); }
    QString topicsPath() const { return path(QStringLiteral("MQTT_Set_Topic.xml")); }

    void write(const QString &name, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }

    // The children of Par_Gen, as raw XML.
    void settings(const QByteArray &elements)
    {
        write(QStringLiteral("ParGen.xml"),
              "<Par_Gen>" + elements + "</Par_Gen><!--SW_VERSION = 1.001-->");
    }

    void topics(const QByteArray &publishRows, const QByteArray &subscribeRows,
                const QByteArray &options = "<MQTT_Options><Option_Allow_CR_LF>N"
                                            "</Option_Allow_CR_LF></MQTT_Options>")
    {
        write(QStringLiteral("MQTT_Set_Topic.xml"),
              "<MQTT_Set_Topic><MQTT_Publish>" + publishRows + "</MQTT_Publish><MQTT_Subscribe>" +
                  subscribeRows + "</MQTT_Subscribe>" + options +
                  "</MQTT_Set_Topic><!--SW_VERSION = 1.001-->");
    }

    Status load(MqttConfig &config) const
    {
        config.Init_MQTT_Config();
        const QString settingsPath = path(QStringLiteral("ParGen.xml"));
        if (QFileInfo::exists(settingsPath)) {
            pugi::xml_document doc;
            if (Status loaded = loadXmlFile(settingsPath, doc); !loaded)
                return loaded;
            if (Status read = config.loadSettings(firstRootElement(doc), certificates(),
                                                  QDir::toNativeSeparators(settingsPath));
                !read)
                return read;
        }
        return config.Load_MQTT_Topics(topicsPath());
    }

    // The bytes from 0x8E000 to the returned end; the rest of the image must stay zero.
    Result<QByteArray> compile() const
    {
        MqttConfig config;
        if (Status loaded = load(config); !loaded)
            return loaded.error();
        QByteArray image(0x80000, '\0');
        const Result<quint32> end = config.Store_MQTT_Config(image, 0xE000, 0x8E000);
        if (!end)
            return end.error();
        EXPECT_GE(*end, 0xE000u + MqttLayout::kFixedPartSize);
        EXPECT_EQ(image.left(0xE000).count('\0'), 0xE000) << "bytes before 0x8E000 changed";
        EXPECT_EQ(image.mid(*end).count('\0'), image.size() - qsizetype(*end))
            << "bytes after the returned end changed";
        return image.mid(0xE000, qsizetype(*end) - 0xE000);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace mqtt_test
