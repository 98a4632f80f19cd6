#pragma once

// Qt
#include <QByteArray>
#include <QStringView>

// standard
#include <array>
#include <cstdint>

// How the bytes of a field read: an unsigned little-endian number, address octets in order
// (first octet at the lowest address), or text of one byte per character.
enum class FieldKind
{
    Number,
    Octets,
    Text
};

// One field of a device image: its name for readers, where it starts and how many bytes it
// has. Every store goes through a field, so nothing reaches beyond the bytes it owns.
struct ImageField
{
    const char *name;
    quint32 offset;
    quint32 size;
    FieldKind kind;

    constexpr quint32 end() const { return offset + size; }
    // The same layout at a base offset (a record inside its table).
    constexpr ImageField at(quint32 base) const { return {name, base + offset, size, kind}; }
};

// True when the whole field lies inside image.
bool fieldFits(const QByteArray &image, const ImageField &field);

// Stores value little-endian into the field, keeping the low bits that fit its size.
void storeNumber(QByteArray &image, const ImageField &field, quint64 value);

// Stores the four octets of an address in order, first octet at the lowest address.
void storeOctets(QByteArray &image, const ImageField &field, const std::array<quint8, 4> &octets);

// Stores text one byte per character (the low 8 bits of each UTF-16 code unit, no code-page
// conversion); characters beyond the field's size are not stored. The remaining bytes of the
// field are left as they are.
void storeText(QByteArray &image, const ImageField &field, QStringView text);

// Reads the field as an unsigned little-endian number (fields of up to 8 bytes).
quint64 loadNumber(const QByteArray &image, const ImageField &field);
