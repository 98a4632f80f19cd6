// The image dump. The first byte chooses what the rest is: 0 a whole file as `dump` reads
// it, 1 a parameter block (cut or padded with zero bytes to 2048), 2 the MQTT configuration
// of a table area whose CANopen tables are empty. The dump never fails on an image and its
// output stays a bounded multiple of the image, however the addresses inside point.

#include "fuzz_support.h"
#include "image/image_dump.h"

namespace {

// The most output one byte of an image may give. The densest decodings are the CANopen
// records (16 lines of about 60 characters for 32 bytes) and the four MQTT lists, which a
// crafted image can lay over the same bytes: a line of 50 to 150 characters for each 4-byte
// QoS entry, 12-byte string reference and record field, about 70 characters a byte in all. A
// text is quoted once, four characters a byte at most.
constexpr qint64 kOutputPerImageByte = 128;
constexpr qint64 kFixedOutput = 64 * 1024;

void dumpBounded(const QByteArray &image)
{
    qint64 output = 0;
    const Status dumped = dumpDeviceImage(
        image, [&output](const QString &line) { output += line.toUtf8().size() + 1; });
    FUZZ_EXPECT(dumped.ok() || output == 0, "a refused file gives no line");
    FUZZ_EXPECT(output <= kFixedOutput + kOutputPerImageByte * image.size(),
                "the output grows with the image only");
}

QByteArray emptyCanopenTables()
{
    const QByteArray record = QByteArray(12, '\0') + QByteArray(16, '\xFF') + QByteArray(4, '\0');
    return record.repeated(1792);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest = Fuzz::bytesOf(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        dumpBounded(rest);
        break;
    case 1:
        dumpBounded((rest + QByteArray(2048, '\0')).left(2048));
        break;
    default: {
        static const QByteArray tables = emptyCanopenTables();
        dumpBounded(tables + rest);
        break;
    }
    }
    return 0;
}
