#pragma once

#include "check/data_array_map.h"

// Qt
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

class QPainter;

// The picture of one area of the data array, as the Project Check window and the
// commissioning report show it: a grid of byte cells, 40 a line, each line's first byte
// number at its left; each cell in the colour of the first table that writes it (the lighter
// colour of its first reader when no row writes it), crossed in red when two rows write it.
// Sizes are in the painter's units, so the same picture is sharp on screen and on paper.
namespace DataArrayMapPicture {

inline constexpr int kColumns = 40;
inline constexpr int kCell = 11;
inline constexpr int kAxisWidth = 34; // the byte number of each line's first cell
inline constexpr int kRows = (kDataArraySize + kColumns - 1) / kColumns;

// The whole picture.
inline QSize size()
{
    return {kAxisWidth + kColumns * kCell + 2, kRows * kCell + 2};
}

// The cell of a byte.
inline QRect cellRect(int byte)
{
    return {kAxisWidth + (byte % kColumns) * kCell, (byte / kColumns) * kCell, kCell, kCell};
}

// The byte under a point of the picture, or -1.
int byteAt(const QPoint &point);

// The colour of a table in every map and legend.
QColor tableColour(DataTable table);

// Paints the picture of area with its top left corner at the painter's origin, in the
// painter's font; map null paints every byte free. The bytes from highlightFirst,
// highlightLength of them, are outlined (length 0: none).
void paint(QPainter &painter, const DataArrayMap *map, DataArea area, int highlightFirst = 0,
           int highlightLength = 0);

} // namespace DataArrayMapPicture
