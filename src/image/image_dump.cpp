#include "image/image_dump.h"

#include "common/value_helpers.h"
#include "image/canopen_tables.h"
#include "image/image_reader.h"
#include "image/mqtt_config.h"
#include "image/mqtt_config_dump.h"
#include "image/mqtt_config_layout.h"
#include "image/parameter_block.h"
#include "image/parameter_block_layout.h"

namespace {

QString hex(quint64 value, int digits)
{
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// One byte per character as stored; control and non-ASCII bytes escaped, trailing zero
// bytes (the unused rest of the field) left out.
QString quotedBytes(const QByteArray &bytes)
{
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0')
        --end;
    QString result = QStringLiteral("\"");
    for (qsizetype i = 0; i < end; ++i) {
        const quint8 c = quint8(bytes[i]);
        if (c == '\r')
            result += QLatin1String("\\r");
        else if (c == '\n')
            result += QLatin1String("\\n");
        else if (c == '"' || c == '\\') {
            result += QLatin1Char('\\');
            result += QLatin1Char(char(c));
        } else if (c < 0x20 || c >= 0x7F)
            result += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
        else
            result += QLatin1Char(char(c));
    }
    return result + QLatin1Char('"');
}

QString octets(const QByteArray &bytes)
{
    QStringList parts;
    for (const char byte : bytes)
        parts << QString::number(quint8(byte));
    if (bytes.size() == 4)
        return parts.join(QLatin1Char('.'));
    QStringList hexBytes;
    for (const char byte : bytes)
        hexBytes << QStringLiteral("%1").arg(quint8(byte), 2, 16, QLatin1Char('0')).toUpper();
    return hexBytes.join(QLatin1Char(' '));
}

bool isAddressField(const ImageField &field)
{
    for (const ImageField &table : BlockLayout::TableAddresses)
        if (table.offset == field.offset)
            return true;
    return field.offset == BlockLayout::MqttAddress.offset;
}

void dumpBank1(const ParameterBlockImage &block, const DumpLineSink &sink)
{
    namespace BL = BlockLayout;
    sink(QStringLiteral("bank1.bin: parameter block, %1 bytes, device address %2")
             .arg(BL::kSize)
             .arg(hex(BL::kDeviceAddress, 5)));

    for (const BlockFieldValue &read : block.fields) {
        const ImageField &field = read.field;
        QString value;
        switch (field.kind) {
        case FieldKind::Number: {
            const quint64 number = read.number;
            if (field.offset == BL::Checksum.offset) {
                value = hex(number, 8) + (block.checksumCorrect()
                                              ? QStringLiteral(" (correct)")
                                              : QStringLiteral(" (wrong: the bytes 0x000 "
                                                               "to 0x7FB sum to %1)")
                                                    .arg(hex(block.checksumSum, 8)));
            } else if (isAddressField(field)) {
                value = hex(number, 5);
                if (number < kTableAreaAddress || number > 0xFFFFF)
                    value += QStringLiteral(" (outside the table area 0x80000 ... 0xFFFFF)");
            } else {
                value = QString::number(number);
            }
            break;
        }
        case FieldKind::Octets:
            value = octets(read.bytes);
            break;
        case FieldKind::Text:
            value = quotedBytes(read.bytes);
            break;
        }
        sink(QStringLiteral("%1  %2: %3")
                 .arg(hex(field.offset, 3), QLatin1String(field.name), value));
    }

    // Bytes that no field names are 0 in every image this program writes.
    for (const ParameterBlockImage::UnusedRun &run : block.unused) {
        QStringList bytes;
        for (const char byte : run.bytes)
            bytes << QStringLiteral("%1").arg(quint8(byte), 2, 16, QLatin1Char('0')).toUpper();
        sink(QStringLiteral("%1  unused bytes: %2, expected zero")
                 .arg(hex(quint64(run.offset), 3), bytes.join(QLatin1Char(' '))));
    }
}

QString recordValue(const ImageField &field, quint64 value)
{
    if (field.offset == RecordLayout::Identifier.offset ||
        field.offset == RecordLayout::ObjectIndex.offset)
        return hex(value, int(field.size) * 2);
    if (field.offset >= RecordLayout::DataPositions[0].offset &&
        field.offset <= RecordLayout::DataPositions[7].offset && value == 0xFFFF)
        return QStringLiteral("0xFFFF (unused)");
    if (field.offset == RecordLayout::Direction.offset) {
        switch (value) {
        case 0:
            return QStringLiteral("0 (read / receive)");
        case 1:
            return QStringLiteral("1 (write / transmit)");
        case 3:
            return QStringLiteral("3 (write / transmit on change)");
        default:
            break;
        }
    }
    return QString::number(value);
}

void dumpBank2(const QByteArray &area, const DumpLineSink &sink)
{
    sink(QStringLiteral("bank2.bin: table area, %1 bytes, device address %2")
             .arg(area.size())
             .arg(hex(kTableAreaAddress, 5)));
    for (const CanopenTableImage &table : readCanopenTables(area)) {
        sink(QStringLiteral("%1  %2 table: %3 of %4 records filled")
                 .arg(hex(table.info.deviceAddress, 5), QLatin1String(table.info.name))
                 .arg(table.filled.size())
                 .arg(table.info.capacity));
        for (const CanopenRecordImage &record : table.filled) {
            for (std::size_t f = 0; f < std::size(RecordLayout::kFields); ++f) {
                const ImageField &field = RecordLayout::kFields[f];
                sink(QStringLiteral("%1  %2 record %3, %4: %5")
                         .arg(hex(record.deviceAddress + field.offset, 5),
                              QLatin1String(table.info.name))
                         .arg(record.number)
                         .arg(QLatin1String(field.name), recordValue(field, record.values[f])));
            }
        }
    }
    dumpMqttConfig(area, sink);
}

} // namespace

Status dumpDeviceImage(const QByteArray &image, const DumpLineSink &sink)
{
    if (image.size() == qsizetype(BlockLayout::kSize)) {
        dumpBank1(*readParameterBlock(image), sink);
        return Status::success();
    }
    // A table area starts with the CANopen tables and then the MQTT configuration, whose
    // connect data carries the structure identifier MQTC.
    constexpr const auto &structId =
        MqttLayout::field(MqttLayout::kFixedPart, "Connect_Data.Struct_ID");
    if (image.size() >= qsizetype(kCanopenAreaSize + MqttLayout::kFixedPartSize) &&
        image.mid(kCanopenAreaSize + structId.offset, structId.size) ==
            QByteArray(structId.fixed)) {
        dumpBank2(image, sink);
        return Status::success();
    }
    return Error{
        QStringLiteral(
            "neither a parameter block (bank1.bin: 2048 bytes) nor a table area (bank2.bin: the "
            "CANopen tables and an MQTT configuration, at least 57565 bytes with MQTC at 0xE00E); "
            "this file has %1")
            .arg(countText(image.size(), "byte", "bytes"))};
}
