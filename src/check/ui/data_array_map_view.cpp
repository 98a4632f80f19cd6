#include "check/ui/data_array_map_view.h"

// Qt
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

// standard
#include <algorithm>

namespace {

constexpr int kAxisWidth = 34; // the byte number of each line's first cell
constexpr int kRows =
    (kDataArraySize + DataArrayMapView::kColumns - 1) / DataArrayMapView::kColumns;

} // namespace

DataArrayMapView::DataArrayMapView(DataArea area, QWidget *parent) : QWidget(parent), m_area(area)
{
    setObjectName(area == DataArea::In ? QStringLiteral("Map_IN") : QStringLiteral("Map_OUT"));
    setMouseTracking(true);
    setMinimumSize(sizeHint());
}

void DataArrayMapView::setMap(const DataArrayMap *map)
{
    m_map = map;
    update();
}

void DataArrayMapView::setHighlight(int first, int length)
{
    m_highlightFirst = first;
    m_highlightLength = length;
    update();
}

QSize DataArrayMapView::sizeHint() const
{
    return {kAxisWidth + kColumns * kCell + 2, kRows * kCell + 2};
}

QRect DataArrayMapView::cellRect(int byte) const
{
    return {kAxisWidth + (byte % kColumns) * kCell, (byte / kColumns) * kCell, kCell, kCell};
}

int DataArrayMapView::byteAt(const QPoint &point) const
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

QColor DataArrayMapView::tableColour(DataTable table)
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

QString DataArrayMapView::byteText(int byte) const
{
    QString text = tr("%1 byte %2").arg(dataAreaName(m_area)).arg(byte);
    const std::span<const DataUse> uses =
        m_map ? m_map->uses(m_area, byte) : std::span<const DataUse>();
    if (uses.empty())
        return text + tr(": free");
    // A byte that hundreds of rows read would give a list taller than the screen.
    constexpr qsizetype kListed = 15;
    QStringList rows;
    for (const DataUse &use : uses.first(std::min<size_t>(uses.size(), kListed)))
        rows.append(tr("%1 row %2 (%3)")
                        .arg(dataTableTitle(use.table), QString::number(use.row),
                             dataAccessTitle(use.access)));
    if (const qsizetype more = qsizetype(uses.size()) - kListed; more > 0)
        rows.append(more == 1 ? tr("\u2026 and 1 more row")
                              : tr("\u2026 and %1 more rows").arg(QString::number(more)));
    if (m_map->conflict(m_area, byte))
        text += tr(", written by more than one row");
    return text + QStringLiteral(":\n") + rows.join(QLatin1Char('\n'));
}

std::optional<EditorPlace> DataArrayMapView::placeOfByte(int byte) const
{
    if (!m_map || byte < 0 || byte >= kDataArraySize || m_map->uses(m_area, byte).empty())
        return std::nullopt;
    const DataUse &first = m_map->uses(m_area, byte).front();
    return EditorPlace{dataTableInfo(first.table).document, first.table, first.row, 0, QString()};
}

void DataArrayMapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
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
        if (m_map && !m_map->uses(m_area, byte).empty()) {
            // What stores a byte tells more than what reads it: the first writer gives the
            // colour, a byte that is only read the lighter shade of its first reader.
            const std::span<const DataUse> uses = m_map->uses(m_area, byte);
            const auto writer = std::find_if(uses.begin(), uses.end(), [](const DataUse &use) {
                return use.access == DataAccess::Write;
            });
            fill = writer != uses.end() ? tableColour(writer->table)
                                        : tableColour(uses.front().table).lighter(150);
        }
        painter.fillRect(cell, fill);
        painter.setPen(gridColour);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        if (m_map && m_map->conflict(m_area, byte)) {
            painter.setPen(QPen(QColor(220, 0, 0), 2));
            painter.drawLine(cell.topLeft() + QPoint(2, 2), cell.bottomRight() - QPoint(2, 2));
            painter.drawLine(cell.topRight() + QPoint(-2, 2), cell.bottomLeft() + QPoint(2, -2));
        }
    }
    if (m_highlightLength > 0) {
        painter.setPen(QPen(QColor(0, 0, 0), 2));
        for (int byte = m_highlightFirst;
             byte < std::min(m_highlightFirst + m_highlightLength, kDataArraySize); ++byte)
            painter.drawRect(cellRect(byte).adjusted(1, 1, -1, -1));
    }
}

bool DataArrayMapView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int byte = byteAt(help->pos());
        if (byte < 0)
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), byteText(byte), this, cellRect(byte));
        return true;
    }
    return QWidget::event(event);
}

void DataArrayMapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (const std::optional<EditorPlace> place = placeOfByte(byteAt(event->position().toPoint())))
        emit byteActivated(*place);
}
