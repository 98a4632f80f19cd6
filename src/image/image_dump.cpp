#include "image/image_dump.h"

#include "image/canopen_tables.h"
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

void dumpBank1(const QByteArray &block, const DumpLineSink &sink)
{
    namespace BL = BlockLayout;
    sink(QStringLiteral("bank1.bin: parameter block, %1 bytes, device address %2")
             .arg(block.size())
             .arg(hex(BL::kDeviceAddress, 5)));

    QByteArray covered(block.size(), '\0');
    for (const ImageField &field : BL::kFields) {
        std::fill_n(covered.begin() + field.offset, field.size, '\1');
        const QByteArray bytes = block.mid(field.offset, field.size);
        QString value;
        switch (field.kind) {
        case FieldKind::Number: {
            const quint64 number = loadNumber(block, field);
            if (field.offset == BL::Checksum.offset) {
                const quint32 sum = ParameterBlock::checksumOf(block);
                value = hex(number, 8) + (number == sum ? QStringLiteral(" (correct)")
                                                        : QStringLiteral(" (wrong: the bytes 0x000 "
                                                                         "to 0x7FB sum to %1)")
                                                              .arg(hex(sum, 8)));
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
            value = octets(bytes);
            break;
        case FieldKind::Text:
            value = quotedBytes(bytes);
            break;
        }
        sink(QStringLiteral("%1  %2: %3")
                 .arg(hex(field.offset, 3), QLatin1String(field.name), value));
    }

    // Bytes that no field names are 0 in every image this program writes.
    for (qsizetype i = 0; i < block.size(); ++i) {
        if (covered[i] || block[i] == '\0')
            continue;
        qsizetype end = i;
        while (end < block.size() && !covered[end] && block[end] != '\0')
            ++end;
        QStringList bytes;
        for (qsizetype k = i; k < end; ++k)
            bytes << QStringLiteral("%1").arg(quint8(block[k]), 2, 16, QLatin1Char('0')).toUpper();
        sink(QStringLiteral("%1  unused bytes: %2, expected zero")
                 .arg(hex(quint64(i), 3), bytes.join(QLatin1Char(' '))));
        i = end;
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
    const QByteArray empty = RecordLayout::emptyRecord();
    quint32 tableOffset = 0;
    for (const CanopenTableInfo &table : kCanopenTables) {
        const auto filledAt = [&](quint32 n) {
            return area.mid(tableOffset + n * RecordLayout::kSize, RecordLayout::kSize) != empty;
        };
        // The fill goes first, so the records are counted before they are printed.
        quint32 filled = 0;
        for (quint32 n = 0; n < table.capacity; ++n)
            filled += filledAt(n) ? 1 : 0;
        sink(QStringLiteral("%1  %2 table: %3 of %4 records filled")
                 .arg(hex(table.deviceAddress, 5), QLatin1String(table.name))
                 .arg(filled)
                 .arg(table.capacity));
        for (quint32 n = 0; n < table.capacity; ++n) {
            if (!filledAt(n))
                continue;
            const quint32 base = tableOffset + n * RecordLayout::kSize;
            for (const ImageField &field : RecordLayout::kFields) {
                const ImageField placed = field.at(base);
                sink(QStringLiteral("%1  %2 record %3, %4: %5")
                         .arg(hex(kTableAreaAddress + placed.offset, 5), QLatin1String(table.name))
                         .arg(n + 1)
                         .arg(QLatin1String(field.name),
                              recordValue(field, loadNumber(area, placed))));
            }
        }
        tableOffset += table.capacity * RecordLayout::kSize;
    }
    dumpMqttConfig(area, sink);
}

} // namespace

Status dumpDeviceImage(const QByteArray &image, const DumpLineSink &sink)
{
    if (image.size() == qsizetype(BlockLayout::kSize)) {
        dumpBank1(image, sink);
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
            "this file has %1 bytes")
            .arg(image.size())};
}
