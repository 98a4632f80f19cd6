#include "check/ui/data_array_map_view.h"

// Qt
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

// standard
#include <algorithm>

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
    return DataArrayMapPicture::size();
}

int DataArrayMapView::byteAt(const QPoint &point) const
{
    return DataArrayMapPicture::byteAt(point);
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
    DataArrayMapPicture::paint(painter, m_map, m_area, m_highlightFirst, m_highlightLength);
}

bool DataArrayMapView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int byte = byteAt(help->pos());
        if (byte < 0)
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), byteText(byte), this,
                               DataArrayMapPicture::cellRect(byte));
        return true;
    }
    return QWidget::event(event);
}

void DataArrayMapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (const std::optional<EditorPlace> place = placeOfByte(byteAt(event->position().toPoint())))
        emit byteActivated(*place);
}
