#include "check/data_array_map_picture.h"

// Qt
#include <QPainter>

// standard
#include <algorithm>

namespace DataArrayMapPicture {

int byteAt(const QPoint &point)
{
    if (point.x() < kAxisWidth || point.y() < 0)
        return -1;
    const int column = (point.x() - kAxisWidth) / kCell;
    const int row = point.y() / kCell;
    if (column >= kColumns || row >= kRows)
        return -1;
    const int byte = row * kColumns + column;
    return byte < kDataArraySize ? byte : -1;
}

QColor tableColour(DataTable table)
{
    switch (table) {
    case DataTable::Publish:
        return {66, 133, 244};
    case DataTable::Subscribe:
        return {52, 168, 83};
    case DataTable::SdoServerRead:
        return {171, 71, 188};
    case DataTable::SdoServerWrite:
        return {236, 64, 122};
    case DataTable::SdoClientRead:
        return {255, 152, 0};
    case DataTable::SdoClientWrite:
        return {141, 110, 99};
    case DataTable::PdoReceive:
        return {0, 172, 193};
    case DataTable::PdoTransmit:
        break;
    }
    return {124, 179, 66};
}

void paint(QPainter &painter, const DataArrayMap *map, DataArea area, int highlightFirst,
           int highlightLength)
{
    const QColor freeColour(255, 255, 255);
    const QColor gridColour(200, 200, 190);
    for (int row = 0; row < kRows; ++row) {
        const QRect axis(0, row * kCell, kAxisWidth - 4, kCell);
        if (row % 2 == 0)
            painter.drawText(axis, Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(row * kColumns));
    }
    for (int byte = 0; byte < kDataArraySize; ++byte) {
        const QRect cell = cellRect(byte);
        QColor fill = freeColour;
        if (map && !map->uses(area, byte).empty()) {
            // What stores a byte tells more than what reads it: the first writer gives the
            // colour, a byte that is only read the lighter shade of its first reader.
            const std::span<const DataUse> uses = map->uses(area, byte);
            const auto writer = std::find_if(uses.begin(), uses.end(), [](const DataUse &use) {
                return use.access == DataAccess::Write;
            });
            fill = writer != uses.end() ? tableColour(writer->table)
                                        : tableColour(uses.front().table).lighter(150);
        }
        painter.fillRect(cell, fill);
        painter.setPen(gridColour);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        if (map && map->conflict(area, byte)) {
            painter.setPen(QPen(QColor(220, 0, 0), 2));
            painter.drawLine(cell.topLeft() + QPoint(2, 2), cell.bottomRight() - QPoint(2, 2));
            painter.drawLine(cell.topRight() + QPoint(-2, 2), cell.bottomLeft() + QPoint(2, -2));
        }
    }
    if (highlightLength > 0) {
        painter.setPen(QPen(QColor(0, 0, 0), 2));
        for (int byte = highlightFirst;
             byte < std::min(highlightFirst + highlightLength, kDataArraySize); ++byte)
            painter.drawRect(cellRect(byte).adjusted(1, 1, -1, -1));
    }
}

} // namespace DataArrayMapPicture
