#pragma once

#include "base/result.h"
#include "image/canopen_tables.h"
#include "image/image_field.h"
#include "image/mqtt_config.h"

// Qt
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// standard
#include <array>
#include <optional>
#include <vector>

// The one reader of the two device images. It decodes bank1.bin and bank2.bin into typed
// records: the parameter block's fields, the filled CANopen records and the MQTT
// configuration (read back into the compiler's own record, places included). The dump and
// the virtual gateway both read the images through it, so they cannot disagree about what an
// image holds. Nothing here fails on a damaged image: what cannot be read is said, field by
// field, and the rest is read as far as it goes.

// Bytes of an image that stand for device addresses from imageAddress on.
class ImageBytes
{
public:
    ImageBytes(const QByteArray &image, quint32 imageAddress)
        : m_image(image), m_imageAddress(imageAddress)
    {
    }

    const QByteArray &bytes() const { return m_image; }
    quint32 imageAddress() const { return m_imageAddress; }
    quint64 end() const { return quint64(m_imageAddress) + quint64(m_image.size()); }
    bool contains(quint64 address, quint64 size) const
    {
        return address >= m_imageAddress && address + size <= end();
    }
    // The unsigned little-endian number of size bytes (1 to 4) at address; nothing when it
    // does not lie inside the image.
    std::optional<quint32> number(quint64 address, int size) const;
    // size bytes at address; the address lies inside the image.
    QByteArray at(quint64 address, quint64 size) const
    {
        return m_image.mid(qsizetype(address - m_imageAddress), qsizetype(size));
    }

    // A zero-terminated text whose device address a field holds.
    struct Text
    {
        enum class State
        {
            Read,         // bytes up to the zero byte
            Outside,      // the address is outside the image
            Unterminated, // no zero byte before the end of the image: bytes to the end
        };
        State state = State::Read;
        quint64 address = 0;
        quint64 length = 0; // the bytes from address that belong to the text
    };
    Text textAt(quint64 address) const;

    // A 12-byte string reference: device address, byte length, device address again.
    struct Reference
    {
        enum class State
        {
            PastEnd,  // the reference itself is not whole inside the image
            Empty,    // all zero
            Outside,  // the first address is outside the image
            RunsPast, // the text and its zero byte run past the end of the image
            Read,     // the text lies inside the image
        };
        State state = State::PastEnd;
        quint32 address = 0;
        quint32 length = 0;
        quint32 second = 0;
        bool zeroFollows = false; // Read: a zero byte follows the text
    };
    Reference referenceAt(quint64 address) const;

    // How many of count records of size bytes at address lie inside the image.
    struct List
    {
        enum class State
        {
            Whole,
            Outside,  // the first record is not inside the image
            CutShort, // only `fit` records fit before the end
        };
        State state = State::Whole;
        qint64 fit = 0;
    };
    List listAt(quint64 address, qint64 count, quint64 size) const;

    // What is wrong with a text that is not Read, for messages; empty when it was read.
    QString problem(const Text &text) const;
    QString problem(const Reference &reference) const;
    // "0x8E0DC points outside the image (0x80000 ... 0x8E0DC)"
    QString outside(quint64 address) const;

private:
    const QByteArray &m_image;
    quint32 m_imageAddress;
};

// "0x8E000"
QString imageAddressText(quint64 address);

// One field of the parameter block with what it holds.
struct BlockFieldValue
{
    ImageField field;
    quint64 number = 0; // Number fields
    QByteArray bytes;   // every field: its bytes as stored
};

// The parameter block (bank1.bin, 2048 bytes), field by field in offset order.
struct ParameterBlockImage
{
    std::vector<BlockFieldValue> fields;
    quint32 checksum = 0;    // as stored at 0x7FC
    quint32 checksumSum = 0; // the sum of bytes 0 ... 0x7FB
    quint32 mqttAddress = 0; // device address of the MQTT configuration (0x590)
    std::array<quint32, 6> recordCounts{};
    std::array<quint32, 6> tableAddresses{};
    // Runs of non-zero bytes that no field names (every image this program writes has none).
    struct UnusedRun
    {
        quint32 offset;
        QByteArray bytes;
    };
    std::vector<UnusedRun> unused;

    bool checksumCorrect() const { return checksum == checksumSum; }
};
// Fails for anything but 2048 bytes.
Result<ParameterBlockImage> readParameterBlock(const QByteArray &bank1);

// One filled CANopen record: its number in its table (from 1), its device address and its
// fields in offset order.
struct CanopenRecordImage
{
    quint32 number = 0;
    quint32 deviceAddress = 0;
    std::array<quint64, std::size(RecordLayout::kFields)> values{};
};
struct CanopenTableImage
{
    CanopenTableInfo info;
    std::vector<CanopenRecordImage> filled; // every record that is not the empty record
};
// The six tables of a table area in their order; a table that runs past the end of the image
// holds the records that are whole in it.
std::array<CanopenTableImage, 6> readCanopenTables(const QByteArray &bank2);

// The MQTT configuration read back into the compiler's record: counts, lists, numbers, texts
// and their places (offsets from configAddress). A text or list that cannot be read is left
// empty, and `problems` says which field and why, one line each.
struct MqttConfigImage
{
    MqttConfig::TMQTT record;
    QStringList problems;
};
MqttConfigImage readMqttConfig(const QByteArray &bank2, quint32 imageAddress = kTableAreaAddress,
                               quint32 configAddress = 0x8E000);

// Both images of a device as one value. The MQTT configuration is found where the parameter
// block says (0x590). Fails on a bank1 that is not a parameter block, a bank2 too short for
// the CANopen tables, or an MQTT address outside bank2; a damaged MQTT configuration is read
// as far as it goes (MqttConfigImage::problems).
struct DeviceImageContent
{
    ParameterBlockImage block;
    std::array<CanopenTableImage, 6> canopen;
    MqttConfigImage mqtt;
};
Result<DeviceImageContent> readDeviceImages(const QByteArray &bank1, const QByteArray &bank2);
