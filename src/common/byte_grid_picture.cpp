#include "common/byte_grid_picture.h"

// Qt
#include <QPainter>

// standard
#include <vector>

namespace ByteGridPicture {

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

QColor conflictColour()
{
    return {220, 0, 0};
}

void paint(QPainter &painter, const std::function<Cell(int byte)> &cell)
{
    const QColor gridColour(200, 200, 190);
    for (int row = 0; row < kRows; ++row) {
        const QRect axis(0, row * kCell, kAxisWidth - 4, kCell);
        if (row % 2 == 0)
            painter.drawText(axis, Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(row * kColumns));
    }
    std::vector<int> outlined;
    for (int byte = 0; byte < kDataArraySize; ++byte) {
        const QRect rect = cellRect(byte);
        const Cell shown = cell(byte);
        painter.fillRect(rect, shown.fill);
        painter.setPen(gridColour);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        if (shown.crossed) {
            painter.setPen(QPen(conflictColour(), 2));
            painter.drawLine(rect.topLeft() + QPoint(2, 2), rect.bottomRight() - QPoint(2, 2));
            painter.drawLine(rect.topRight() + QPoint(-2, 2), rect.bottomLeft() + QPoint(2, -2));
        }
        if (shown.outlined)
            outlined.push_back(byte);
    }
    // Frames last, so a neighbour's grid line does not cut them.
    painter.setPen(QPen(QColor(0, 0, 0), 2));
    for (const int byte : outlined)
        painter.drawRect(cellRect(byte).adjusted(1, 1, -1, -1));
}

} // namespace ByteGridPicture
