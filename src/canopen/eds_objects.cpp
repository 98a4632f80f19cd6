/*
 * Gives the gateway's fixed objects their values as bytes. The data type decides the width. A
 * numeric default is taken from the entry's text, with $NODEID+ resolved against the node ID.
 * Where an entry has no default, the value comes from the identity constants or the client SDO
 * rule.
 */
#include "canopen/eds_objects.h"

// Qt
#include <QString>
#include <QtEndian>

namespace Eds {

int dataTypeSize(quint16 dataType)
{
    switch (dataType) {
    case Unsigned8:
        return 1;
    case Unsigned16:
        return 2;
    case Unsigned32:
        return 4;
    default:
        return 0;
    }
}

namespace {

// Writes all four bytes little-endian and keeps the low size of them, so 0x1234 with size 2 gives
// the bytes 34 12. A size of 0 gives an empty array.
QByteArray littleEndian(quint32 value, int size)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes.left(size);
}

// A default as the data sheet writes it: decimal or 0x hexadecimal, or $NODEID+ a number.
quint32 defaultNumber(const char *text, int nodeId)
{
    QString value = QString::fromLatin1(text);
    quint32 base = 0;
    const QString nodeIdPrefix = QStringLiteral("$NODEID+");
    if (value.startsWith(nodeIdPrefix)) {
        base = quint32(nodeId);
        value = value.mid(nodeIdPrefix.size());
    }
    bool ok = false;
    // A text that is not a number adds 0. So with node 5, "$NODEID+0x80" gives 5 + 128 = 133, and
    // "$NODEID+junk" gives 5.
    const quint32 number = value.startsWith(QStringLiteral("0x")) ? value.mid(2).toUInt(&ok, 16)
                                                                  : value.toUInt(&ok, 10);
    return base + (ok ? number : 0);
}

} // namespace

std::optional<QByteArray> fixedEntryValue(const FixedEntry &entry, int nodeId)
{
    if (entry.sub < 0)
        return std::nullopt;
    if (entry.dataType == VisibleString)
        return QByteArray(kProductName);
    const int size = dataTypeSize(entry.dataType);
    if (entry.defaultValue)
        return littleEndian(defaultNumber(entry.defaultValue, nodeId), size);
    if (entry.index == 0x1018) {
        const quint32 identity[] = {0, kVendorNumber, kProductNumber, kRevisionNumber,
                                    kSerialNumber};
        // Sub-index 0 of 0x1018 always has a default, so only subs 1 to 4 reach this table.
        return littleEndian(identity[entry.sub], size);
    }
    // The client SDO parameters: not valid until a master writes them.
    return littleEndian(entry.sub == 3 ? 0 : 0x80000000u, size);
}

} // namespace Eds
