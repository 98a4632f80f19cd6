#include "canopen/ui/planned_bytes_view.h"

// Qt
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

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

void PlannedBytesView::setPlanned(const QList<int> &planned, const QStringList &names)
{
    m_plannedCount.fill(0);
    m_names.clear();
    for (qsizetype i = 0; i < planned.size(); ++i) {
        const int byte = planned.at(i);
        if (byte < 0 || byte >= kDataArraySize)
            continue;
        ++m_plannedCount[byte];
        if (i < names.size())
            m_names[byte].append(names.at(i));
    }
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

QString PlannedBytesView::byteText(int byte) const
{
    const ByteGridPicture::Cell shown = cell(byte);
    const QStringList names = m_names.value(byte);
    QString state = shown.crossed               ? tr("taken twice")
                    : shown.outlined            ? tr("for a ticked row")
                    : m_used.test(size_t(byte)) ? tr("in use")
                                                : tr("free");
    if (!names.isEmpty())
        state += QStringLiteral(" (%1)").arg(names.join(QStringLiteral(", ")));
    return tr("Byte %1: %2").arg(byte).arg(state) + QLatin1Char('\n') +
           tr("Click to start the positions here.");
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

QTransform PlannedBytesView::pictureTransform() const
{
    const QSize full = ByteGridPicture::size();
    const qreal scale = std::min(qreal(width()) / full.width(), qreal(height()) / full.height());
    QTransform transform;
    transform.translate((width() - full.width() * scale) / 2, 0);
    transform.scale(scale, scale);
    return transform;
}

int PlannedBytesView::byteAt(const QPoint &point) const
{
    bool invertible = false;
    const QTransform back = pictureTransform().inverted(&invertible);
    return invertible ? ByteGridPicture::byteAt(back.map(QPointF(point)).toPoint()) : -1;
}

QPoint PlannedBytesView::pointOf(int byte) const
{
    return pictureTransform().map(QRectF(ByteGridPicture::cellRect(byte)).center()).toPoint();
}

void PlannedBytesView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setTransform(pictureTransform());
    ByteGridPicture::paint(painter, [this](int byte) { return cell(byte); });
}

void PlannedBytesView::mousePressEvent(QMouseEvent *event)
{
    const int byte = byteAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && byte >= 0)
        emit byteClicked(byte);
    else
        QWidget::mousePressEvent(event);
}

bool PlannedBytesView::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const int byte = byteAt(help->pos());
    if (byte < 0) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(help->globalPos(), byteText(byte), this);
    return true;
}
