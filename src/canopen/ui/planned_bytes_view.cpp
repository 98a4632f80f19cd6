#include "canopen/ui/planned_bytes_view.h"

// Qt
#include <QPainter>

// standard
#include <algorithm>

PlannedBytesView::PlannedBytesView(QWidget *parent)
    : QWidget(parent), m_plannedCount(kDataArraySize, 0)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PlannedBytesView::setUsed(const UsedBytes &used)
{
    m_used = used;
    update();
}

void PlannedBytesView::setPlanned(const QList<int> &planned)
{
    m_plannedCount.fill(0);
    for (const int byte : planned)
        if (byte >= 0 && byte < kDataArraySize)
            ++m_plannedCount[byte];
    update();
}

QList<int> PlannedBytesView::planned() const
{
    QList<int> bytes;
    for (int byte = 0; byte < kDataArraySize; ++byte)
        if (m_plannedCount.at(byte) > 0)
            bytes.append(byte);
    return bytes;
}

QList<int> PlannedBytesView::conflicts() const
{
    QList<int> bytes;
    for (int byte = 0; byte < kDataArraySize; ++byte)
        if (cell(byte).crossed)
            bytes.append(byte);
    return bytes;
}

QColor PlannedBytesView::usedColour()
{
    return {176, 176, 176};
}

QColor PlannedBytesView::plannedColour()
{
    return {255, 193, 7};
}

ByteGridPicture::Cell PlannedBytesView::cell(int byte) const
{
    ByteGridPicture::Cell cell;
    const int planned = m_plannedCount.value(byte);
    const bool used = byte >= 0 && byte < kDataArraySize && m_used.test(size_t(byte));
    if (planned > 0) {
        cell.outlined = true;
        cell.crossed = used || planned > 1;
        cell.fill = cell.crossed ? ByteGridPicture::conflictColour().lighter(170) : plannedColour();
    } else if (used) {
        cell.fill = usedColour();
    }
    return cell;
}

QSize PlannedBytesView::sizeHint() const
{
    return ByteGridPicture::size();
}

QSize PlannedBytesView::minimumSizeHint() const
{
    return ByteGridPicture::size() * 0.6;
}

void PlannedBytesView::paintEvent(QPaintEvent *)
{
    const QSize full = ByteGridPicture::size();
    const qreal scale = std::min(qreal(width()) / full.width(), qreal(height()) / full.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate((width() - full.width() * scale) / 2, 0);
    painter.scale(scale, scale);
    ByteGridPicture::paint(painter, [this](int byte) { return cell(byte); });
}
