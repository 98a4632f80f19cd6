#pragma once

#include "check/data_array_map.h"
#include "common/byte_grid_picture.h"

// Qt
#include <QColor>

class QPainter;

// The picture of one area of the data array, as the Project Check window and the
// commissioning report show it: the byte grid of ByteGridPicture, each cell in the colour of
// the first table that writes it (the lighter colour of its first reader when no row writes
// it), crossed in red when two rows write it.
namespace DataArrayMapPicture {

using ByteGridPicture::kAxisWidth;
using ByteGridPicture::kCell;
using ByteGridPicture::kColumns;
using ByteGridPicture::kRows;

using ByteGridPicture::byteAt;
using ByteGridPicture::cellRect;
using ByteGridPicture::size;

// The colour of a table in every map and legend.
QColor tableColour(DataTable table);

// Paints the picture of area with its top left corner at the painter's origin, in the
// painter's font; map null paints every byte free. The bytes from highlightFirst,
// highlightLength of them, are outlined (length 0: none).
void paint(QPainter &painter, const DataArrayMap *map, DataArea area, int highlightFirst = 0,
           int highlightLength = 0);

} // namespace DataArrayMapPicture
