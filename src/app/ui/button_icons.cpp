#include "app/ui/button_icons.h"

// Qt
#include <QIconEngine>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

// standard
#include <initializer_list>

namespace ButtonIcons {

namespace {

const QColor kOutline(60, 64, 72);
const QColor kBlue(47, 111, 181);
const QColor kGreen(46, 150, 70);
const QColor kRed(200, 48, 48);
const QColor kYellow(236, 186, 72);
const QColor kPaper(255, 255, 255);

QPen outline(qreal width = 1.5)
{
    return QPen(kOutline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet of paper with a folded corner, in the box left..left+w, top..top+h.
void drawPage(QPainter &p, qreal left, qreal top, qreal w, qreal h)
{
    const qreal fold = w * 0.3;
    QPainterPath page;
    page.moveTo(left, top);
    page.lineTo(left + w - fold, top);
    page.lineTo(left + w, top + fold);
    page.lineTo(left + w, top + h);
    page.lineTo(left, top + h);
    page.closeSubpath();
    p.setPen(outline());
    p.setBrush(kPaper);
    p.drawPath(page);
    QPainterPath corner;
    corner.moveTo(left + w - fold, top);
    corner.lineTo(left + w - fold, top + fold);
    corner.lineTo(left + w, top + fold);
    p.setBrush(Qt::NoBrush);
    p.drawPath(corner);
}

// Grey lines of text on a page, from left to right, one at each height.
void drawTextLines(QPainter &p, qreal left, qreal right, std::initializer_list<qreal> heights)
{
    p.setPen(QPen(QColor(150, 156, 166), 1.4));
    for (qreal y : heights)
        p.drawLine(QPointF(left, y), QPointF(right, y));
}

void drawBadgePlus(QPainter &p, QPointF centre)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(centre, 7.5, 7.5);
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(-4, 0), centre + QPointF(4, 0));
    p.drawLine(centre + QPointF(0, -4), centre + QPointF(0, 4));
}

void drawInformation(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(16, 16), 14, 14);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9.5), 2.4, 2.4);
    p.drawRoundedRect(QRectF(14, 14, 4, 11.5), 1.5, 1.5);
}

void drawOptions(QPainter &p)
{
    const QPointF centre(16, 16);
    // The wheel and its eight teeth as one outline: all of them in one path, joined in one
    // pass (joining them one by one costs eight times as much).
    QPainterPath parts;
    parts.setFillRule(Qt::WindingFill);
    parts.addEllipse(centre, 10, 10);
    for (int tooth = 0; tooth < 8; ++tooth) {
        QTransform turn;
        turn.translate(16, 16);
        turn.rotate(tooth * 45.0);
        QPainterPath one;
        one.addRoundedRect(QRectF(-3, -14.5, 6, 6), 1, 1);
        parts.addPath(turn.map(one));
    }
    QPainterPath hole;
    hole.addEllipse(centre, 4.5, 4.5);
    const QPainterPath gear = parts.simplified().subtracted(hole);
    p.setPen(QPen(QColor(70, 78, 92), 1.2));
    p.setBrush(QColor(128, 138, 156));
    p.drawPath(gear);
}

void drawClose(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(16, 16), 14, 14);
    p.setPen(QPen(Qt::white, 3.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
    p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
}

void drawNewConfiguration(QPainter &p)
{
    drawPage(p, 5, 2, 19, 25);
    drawBadgePlus(p, QPointF(23, 23));
}

void drawOpenConfiguration(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(kYellow.darker(115));
    QPainterPath back;
    back.moveTo(3, 7);
    back.lineTo(12, 7);
    back.lineTo(15, 10);
    back.lineTo(28, 10);
    back.lineTo(28, 26);
    back.lineTo(3, 26);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(kYellow);
    QPainterPath front;
    front.moveTo(3, 26);
    front.lineTo(7, 14);
    front.lineTo(31, 14);
    front.lineTo(28, 26);
    front.closeSubpath();
    p.drawPath(front);
}

void drawCommunication(QPainter &p)
{
    const QPointF hub(16, 16);
    const QPointF ends[] = {{5, 6}, {27, 6}, {5, 26}, {27, 26}};
    p.setPen(QPen(kOutline, 2));
    for (const QPointF &end : ends)
        p.drawLine(hub, end);
    p.setPen(outline(1.2));
    p.setBrush(QColor(0, 140, 150));
    p.drawEllipse(hub, 6, 6);
    p.setBrush(QColor(120, 200, 205));
    for (const QPointF &end : ends)
        p.drawEllipse(end, 3.6, 3.6);
}

void drawMqttTopics(QPainter &p)
{
    const QColor purple(120, 70, 160);
    p.setPen(Qt::NoPen);
    p.setBrush(purple);
    p.drawEllipse(QPointF(16, 16), 3.5, 3.5);
    p.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 2; ++ring) {
        const qreal r = 4.5 + ring * 4.5;
        p.setPen(QPen(purple, 2.4, Qt::SolidLine, Qt::RoundCap));
        const QRectF box(16 - r, 16 - r, 2 * r, 2 * r);
        p.drawArc(box, -45 * 16, 90 * 16);
        p.drawArc(box, 135 * 16, 90 * 16);
    }
}

void drawSdoServer(QPainter &p)
{
    p.setPen(outline());
    for (int slot = 0; slot < 3; ++slot) {
        const QRectF box(6, 3 + slot * 9, 20, 8);
        p.setBrush(QColor(190, 196, 206));
        p.drawRoundedRect(box, 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(22, box.center().y()), 1.6, 1.6);
        p.setPen(outline(1.2));
        p.drawLine(QPointF(9, box.center().y()), QPointF(16, box.center().y()));
        p.setPen(outline());
    }
}

void drawSdoClient(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(QColor(190, 196, 206));
    p.drawRoundedRect(QRectF(5, 4, 22, 16), 1.5, 1.5);
    p.setBrush(QColor(90, 150, 210));
    p.drawRect(QRectF(8, 7, 16, 10));
    p.setBrush(QColor(190, 196, 206));
    QPainterPath base;
    base.moveTo(3, 27);
    base.lineTo(6, 22);
    base.lineTo(26, 22);
    base.lineTo(29, 27);
    base.closeSubpath();
    p.drawPath(base);
}

void drawPdoAccess(QPainter &p)
{
    const QRectF table(4, 5, 24, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawRect(table);
    p.setBrush(kBlue);
    p.drawRect(QRectF(4, 5, 24, 6));
    p.setPen(outline(1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(table);
    for (qreal y : {11.0, 16.5, 22.0})
        p.drawLine(QPointF(4, y), QPointF(28, y));
    for (qreal x : {12.0, 20.0})
        p.drawLine(QPointF(x, 5), QPointF(x, 27));
}

void drawEdsFile(QPainter &p)
{
    drawPage(p, 6, 2, 20, 27);
    drawTextLines(p, 9, 19, {9.0, 13.0});
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRect(QRectF(3, 16, 20, 9));
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(3, 16, 20, 9), Qt::AlignCenter, QStringLiteral("EDS"));
}

void drawUpdateDevice(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(QColor(70, 78, 92));
    const QRectF chip(8, 17, 16, 11);
    for (qreal x : {11.0, 16.0, 21.0}) {
        p.drawLine(QPointF(x, 28), QPointF(x, 31));
    }
    p.drawRoundedRect(chip, 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    QPainterPath arrow;
    arrow.moveTo(13, 1);
    arrow.lineTo(19, 1);
    arrow.lineTo(19, 8);
    arrow.lineTo(24, 8);
    arrow.lineTo(16, 16);
    arrow.lineTo(8, 8);
    arrow.lineTo(13, 8);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

// The gateway as a box drawn in dashes (it runs only in the computer), with a green arrow out
// of it (what it publishes) and a blue arrow into it (what it receives).
void drawVirtualGateway(QPainter &p)
{
    const QRectF box(3, 17, 26, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 220, 230));
    p.drawRoundedRect(box, 2, 2);
    QPen dashed = outline(1.6);
    dashed.setStyle(Qt::DashLine);
    dashed.setDashPattern({2.2, 1.6});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    for (qreal x : {7.5, 12.5})
        p.drawEllipse(QPointF(x, 23), 1.8, 1.8);
    // out: up from the box
    QPainterPath up;
    up.moveTo(8, 15);
    up.lineTo(8, 8);
    up.lineTo(3.5, 8);
    up.lineTo(10.5, 1);
    up.lineTo(17.5, 8);
    up.lineTo(13, 8);
    up.lineTo(13, 15);
    up.closeSubpath();
    p.drawPath(up);
    // in: down into the box
    p.setBrush(kBlue);
    QPainterPath down;
    down.moveTo(19, 1);
    down.lineTo(24, 1);
    down.lineTo(24, 8);
    down.lineTo(28.5, 8);
    down.lineTo(21.5, 15);
    down.lineTo(14.5, 8);
    down.lineTo(19, 8);
    down.closeSubpath();
    p.drawPath(down);
}

// A page with lines of text, and a green badge with a tick: every problem looked for.
void drawProjectCheck(QPainter &p)
{
    drawPage(p, 4, 2, 19, 25);
    drawTextLines(p, 7, 17, {10.0, 14.0, 18.0});
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    const QPointF centre(23, 23);
    p.drawEllipse(centre, 7.5, 7.5);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF(
        {centre + QPointF(-3.8, 0.2), centre + QPointF(-1, 3), centre + QPointF(4, -2.8)}));
}

// Two pages side by side, a blue arrow between them pointing both ways.
void drawCompare(QPainter &p)
{
    drawPage(p, 1.5, 4, 12, 17);
    drawPage(p, 18.5, 11, 12, 17);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({{9, 26},
                             {14, 21.5},
                             {14, 24.5},
                             {18, 24.5},
                             {18, 21.5},
                             {23, 26},
                             {18, 30.5},
                             {18, 27.5},
                             {14, 27.5},
                             {14, 30.5}}));
}

// Books on a shelf: the data sheets of the other devices.
void drawDeviceLibrary(QPainter &p)
{
    p.setPen(outline(1.2));
    const struct
    {
        QRectF spine;
        QColor colour;
    } books[] = {{QRectF(4, 6, 6, 20), kBlue},
                 {QRectF(10, 9, 6, 17), kGreen},
                 {QRectF(16, 4, 5, 22), kYellow}};
    for (const auto &book : books) {
        p.setBrush(book.colour);
        p.drawRect(book.spine);
        p.drawLine(QPointF(book.spine.left() + 1.5, book.spine.top() + 4),
                   QPointF(book.spine.right() - 1.5, book.spine.top() + 4));
    }
    // The last one leans on the others.
    p.save();
    p.translate(22, 26);
    p.rotate(-18);
    p.setBrush(kRed);
    p.drawRect(QRectF(0, -19, 5, 19));
    p.restore();
    p.setPen(outline(2));
    p.drawLine(QPointF(2, 27.5), QPointF(30, 27.5));
}

// A page of the report with its lines and a red band at its head.
void drawReport(QPainter &p)
{
    drawPage(p, 6, 2, 20, 27);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawRect(QRectF(9, 7, 9, 4));
    drawTextLines(p, 9, 23, {15.0, 19.0, 23.0});
}

// Paints one picture into any rectangle; the drawings use a 32 x 32 grid. Each size and mode
// is drawn once and kept: a button repaints its picture on every hover, focus and press.
class PaintedIconEngine final : public QIconEngine
{
public:
    explicit PaintedIconEngine(Picture picture) : m_picture(picture) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // Where the painter only moves, the kept drawing lands on the same pixels.
        const QTransform::TransformationType transform = painter->transform().type();
        if (transform > QTransform::TxTranslate || !painter->device()) {
            drawInto(*painter, rect, mode);
            return;
        }
        const qreal ratio = painter->device()->devicePixelRatio();
        painter->drawPixmap(rect.topLeft(), keptPixmap(rect.size(), ratio, mode));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        return keptPixmap(size, 1.0, mode);
    }

    QIconEngine *clone() const override { return new PaintedIconEngine(m_picture); }

private:
    void drawInto(QPainter &painter, const QRect &rect, QIcon::Mode mode) const
    {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(rect.topLeft());
        painter.scale(rect.width() / 32.0, rect.height() / 32.0);
        if (mode == QIcon::Disabled)
            painter.setOpacity(0.4);
        draw(painter);
        painter.restore();
    }

    // The picture at size (in device-independent pixels) for a device of ratio, drawn on
    // first use.
    QPixmap keptPixmap(const QSize &size, qreal ratio, QIcon::Mode mode)
    {
        for (const Kept &kept : std::as_const(m_kept))
            if (kept.size == size && kept.ratio == ratio && kept.mode == mode)
                return kept.pixmap;
        QPixmap pixmap(size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            drawInto(painter, QRect(QPoint(0, 0), size), mode);
        }
        m_kept.append({size, ratio, mode, pixmap});
        return pixmap;
    }

    void draw(QPainter &p) const
    {
        switch (m_picture) {
        case Picture::Information:
            return drawInformation(p);
        case Picture::Options:
            return drawOptions(p);
        case Picture::Close:
            return drawClose(p);
        case Picture::NewConfiguration:
            return drawNewConfiguration(p);
        case Picture::OpenConfiguration:
            return drawOpenConfiguration(p);
        case Picture::Communication:
            return drawCommunication(p);
        case Picture::MqttTopics:
            return drawMqttTopics(p);
        case Picture::SdoServer:
            return drawSdoServer(p);
        case Picture::SdoClient:
            return drawSdoClient(p);
        case Picture::PdoAccess:
            return drawPdoAccess(p);
        case Picture::EdsFile:
            return drawEdsFile(p);
        case Picture::UpdateDevice:
            return drawUpdateDevice(p);
        case Picture::VirtualGateway:
            return drawVirtualGateway(p);
        case Picture::ProjectCheck:
            return drawProjectCheck(p);
        case Picture::Compare:
            return drawCompare(p);
        case Picture::DeviceLibrary:
            return drawDeviceLibrary(p);
        case Picture::Report:
            return drawReport(p);
        }
    }

    struct Kept
    {
        QSize size;
        qreal ratio;
        QIcon::Mode mode;
        QPixmap pixmap;
    };

    Picture m_picture;
    QList<Kept> m_kept;
};

} // namespace

QIcon icon(Picture picture)
{
    return QIcon(new PaintedIconEngine(picture));
}

} // namespace ButtonIcons
