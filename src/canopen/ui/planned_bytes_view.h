#pragma once

#include "canopen/device_links.h"
#include "common/byte_grid_picture.h"

// Qt
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTransform>
#include <QWidget>

// One area of the data array as the device picker shows it, drawn as the data-array map's
// byte grid: the bytes the project uses already shaded, the bytes the ticked rows would take
// highlighted, and a byte that would be stored twice (used already, or planned for two rows)
// in the conflict colour. The picture shrinks with the widget, never below 60 %. A click on a
// byte asks for the positions to start there; the hover text names the byte and its state.
class PlannedBytesView : public QWidget
{
    Q_OBJECT

public:
    explicit PlannedBytesView(QWidget *parent = nullptr);

    void setUsed(const UsedBytes &used);
    // The bytes the picked rows would take, duplicates kept; names (when given, one for each
    // byte) say whose byte it is in the hover text.
    void setPlanned(const QList<int> &planned, const QStringList &names = {});

    const UsedBytes &used() const { return m_used; }
    // Each planned byte once, in order.
    QList<int> planned() const;
    // The planned bytes that are used already or planned more than once, in order.
    QList<int> conflicts() const;
    // The hover text of a byte.
    QString byteText(int byte) const;
    // How the picture shows a byte.
    ByteGridPicture::Cell cell(int byte) const;

    // The byte under a point of the widget, or -1; the middle of a byte's cell.
    int byteAt(const QPoint &point) const;
    QPoint pointOf(int byte) const;

    static QColor usedColour();
    static QColor plannedColour();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void byteClicked(int byte);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // From the picture's units to the widget's.
    QTransform pictureTransform() const;

    UsedBytes m_used;
    QList<int> m_plannedCount;       // per byte: how many planned rows take it
    QHash<int, QStringList> m_names; // per planned byte: the rows that take it
};
