#include "image/image_field.h"

bool fieldFits(const QByteArray &image, const ImageField &field)
{
    return quint64(field.offset) + field.size <= quint64(image.size());
}

void storeNumber(QByteArray &image, const ImageField &field, quint64 value)
{
    Q_ASSERT_X(fieldFits(image, field) && field.size <= 8, "storeNumber", field.name);
    if (!fieldFits(image, field) || field.size > 8)
        return;
    char *bytes = image.data() + field.offset; // one detach check for the whole field
    for (quint32 i = 0; i < field.size; ++i)
        bytes[i] = char(quint8(value >> (8 * i)));
}

void storeOctets(QByteArray &image, const ImageField &field, const std::array<quint8, 4> &octets)
{
    Q_ASSERT_X(fieldFits(image, field) && field.size == 4, "storeOctets", field.name);
    if (!fieldFits(image, field) || field.size != 4)
        return;
    for (quint32 i = 0; i < 4; ++i)
        image[field.offset + i] = char(octets[i]);
}

void storeText(QByteArray &image, const ImageField &field, QStringView text)
{
    Q_ASSERT_X(fieldFits(image, field), "storeText", field.name);
    if (!fieldFits(image, field))
        return;
    const quint32 count = quint32(qMin<qsizetype>(text.size(), field.size));
    for (quint32 i = 0; i < count; ++i)
        image[field.offset + i] = char(quint8(text[i].unicode() & 0xFF));
}

quint64 loadNumber(const QByteArray &image, const ImageField &field)
{
    if (!fieldFits(image, field) || field.size > 8)
        return 0;
    const char *bytes = image.constData() + field.offset;
    quint64 value = 0;
    for (quint32 i = field.size; i-- > 0;)
        value = (value << 8) | quint8(bytes[i]);
    return value;
}
