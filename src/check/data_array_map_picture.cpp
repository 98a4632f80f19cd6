#include "check/data_array_map_picture.h"

// Qt
#include <QPainter>

// standard
#include <algorithm>

namespace DataArrayMapPicture {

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
    ByteGridPicture::paint(painter, [&](int byte) {
        ByteGridPicture::Cell cell;
        cell.outlined = byte >= highlightFirst && byte < highlightFirst + highlightLength;
        if (!map)
            return cell;
        const std::span<const DataUse> uses = map->uses(area, byte);
        if (!uses.empty()) {
            // What stores a byte tells more than what reads it: the first writer gives the
            // colour, a byte that is only read the lighter shade of its first reader.
            const auto writer = std::find_if(uses.begin(), uses.end(), [](const DataUse &use) {
                return use.access == DataAccess::Write;
            });
            cell.fill = writer != uses.end() ? tableColour(writer->table)
                                             : tableColour(uses.front().table).lighter(150);
        }
        cell.crossed = map->conflict(area, byte);
        return cell;
    });
}

} // namespace DataArrayMapPicture
