#pragma once

// Qt
#include <QByteArray>
#include <QString>

// standard
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

// Expected image bytes written out by hand: a list of non-zero regions, everything else 0.
struct Region
{
    quint32 offset;
    QByteArray bytes;
};

inline Region bytesAt(quint32 offset, std::initializer_list<int> bytes)
{
    QByteArray data;
    for (int byte : bytes)
        data.append(char(quint8(byte)));
    return {offset, data};
}

// Text as the device holds it, one byte per character; every character of the literal
// counts, embedded \0 included (the literal's own terminating zero does not).
template <std::size_t N> Region textAt(quint32 offset, const char (&text)[N])
{
    return {offset, QByteArray(text, qsizetype(N - 1))};
}

// size zero bytes, then each region written over them in order (a later region wins).
inline QByteArray imageOf(qsizetype size, const std::vector<Region> &regions)
{
    QByteArray image(size, '\0');
    for (const Region &region : regions) {
        EXPECT_LE(region.offset + region.bytes.size(), size) << "region beyond the image";
        for (qsizetype i = 0; i < region.bytes.size() && region.offset + i < size; ++i)
            image[region.offset + i] = region.bytes[i];
    }
    return image;
}

// Little-endian sum of the unsigned bytes 0 ... 2043 stored at 0x7FC, as the device checks it.
inline void putBlockChecksum(QByteArray &block)
{
    quint32 sum = 0;
    for (int i = 0; i < 0x7FC; ++i)
        sum += quint8(block[i]);
    for (int i = 0; i < 4; ++i)
        block[0x7FC + i] = char(quint8(sum >> (8 * i)));
}

// Compares two images and names the first differing offsets with both values.
inline ::testing::AssertionResult sameBytes(const QByteArray &actual, const QByteArray &expected)
{
    QString differences;
    int shown = 0;
    const qsizetype common = qMin(actual.size(), expected.size());
    for (qsizetype i = 0; i < common && shown < 8; ++i) {
        if (actual[i] != expected[i]) {
            differences += QStringLiteral("\n  at 0x%1: %2, expected %3")
                               .arg(i, 0, 16)
                               .arg(quint8(actual[i]), 2, 16, QLatin1Char('0'))
                               .arg(quint8(expected[i]), 2, 16, QLatin1Char('0'));
            ++shown;
        }
    }
    if (actual.size() != expected.size())
        differences +=
            QStringLiteral("\n  size %1, expected %2").arg(actual.size()).arg(expected.size());
    if (differences.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences.toStdString();
}
