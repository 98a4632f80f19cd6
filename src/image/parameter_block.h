#pragma once

#include "base/result.h"
#include "image/parameter_block_layout.h"

// Qt
#include <QByteArray>
#include <QString>

// standard
#include <pugixml.hpp>

// The parameter block of the device (bank1.bin): network, CANopen, Wi-Fi and mobile-modem
// settings with a checksum, 2048 bytes of fixed layout (BlockLayout).
class ParameterBlock
{
public:
    ParameterBlock();

    // Every field to its value after a reset, every other byte to 0.
    void Init_Parameter_Block();

    // The parameter-block part of reading the settings document: root is its root element,
    // documentName names it in messages. A missing element or a text that is not a number
    // takes that field's default. Refuses an SSID longer than 32 characters, a Wi-Fi password
    // longer than 64 and a text that is not UTF-8, leaving the block as it was.
    Status loadSettings(const pugi::xml_node &root, const QString &documentName);

    // Record count and device address of CANopen table `table` (0 to 5, BlockLayout order),
    // and the device address of the MQTT configuration.
    void setRecordCount(int table, quint32 count);
    void setTableAddress(int table, quint32 address);
    void setMqttAddress(quint32 address);

    // Computes the checksum into the block and copies the 2048 bytes into image at position;
    // returns position + 2048. Refuses a position whose block would not fit into image.
    Result<quint32> Store_Parameter_Block(QByteArray &image, quint32 position);

    const QByteArray &bytes() const { return m_block; }

    // The sum of the unsigned bytes 0 to 2043 of a block.
    static quint32 checksumOf(const QByteArray &block);

private:
    QByteArray m_block;
};
