#pragma once

#include "common/table_check.h"

// Qt
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

// standard
#include <functional>

class QPainter;

// The picture of one area of the data array as a grid of byte cells, 40 a line, each second
// line's first byte number at its left. What a cell shows is the caller's: the data-array map
// colours it by the tables that use the byte, the device picker by the bytes its rows would take.
// Sizes are in the painter's units, so the same picture is sharp on screen and on paper.
namespace ByteGridPicture {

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

// The red of a byte that two rows would store into.
QColor conflictColour();

// How one byte is shown.
struct Cell
{
    QColor fill = QColor(255, 255, 255);
    bool crossed = false;  // in the conflict colour
    bool outlined = false; // a black frame, drawn over every cell
};

// Paints the grid with its top left corner at the painter's origin, in the painter's font,
// each byte as cell(byte) says.
void paint(QPainter &painter, const std::function<Cell(int byte)> &cell);

} // namespace ByteGridPicture
