#pragma once

#include "check/data_array_map.h"
#include "check/data_array_map_picture.h"
#include "check/editor_place.h"

// Qt
#include <QColor>
#include <QWidget>

// One area of the data array as DataArrayMapPicture draws it. The tooltip names the rows of a
// byte; a double click opens the editor of its first row.
class DataArrayMapView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kColumns = DataArrayMapPicture::kColumns;
    static constexpr int kCell = DataArrayMapPicture::kCell;

    explicit DataArrayMapView(DataArea area, QWidget *parent = nullptr);

    // The map to show; it must outlive the view or be replaced before it goes.
    void setMap(const DataArrayMap *map);
    DataArea area() const { return m_area; }
    // Outlines the bytes from first, length of them (length 0: none).
    void setHighlight(int first, int length);

    // The byte under a point of the widget, or -1.
    int byteAt(const QPoint &point) const;
    // "OUT byte 12: MQTT Subscribe row 3 (write), ..." or "... free".
    QString byteText(int byte) const;
    // Where the first row using byte is edited; nothing for a free byte.
    std::optional<EditorPlace> placeOfByte(int byte) const;

    // The colour of a table in every map and legend.
    static QColor tableColour(DataTable table) { return DataArrayMapPicture::tableColour(table); }

    QSize sizeHint() const override;

signals:
    void byteActivated(const EditorPlace &place);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    DataArea m_area;
    const DataArrayMap *m_map = nullptr;
    int m_highlightFirst = 0;
    int m_highlightLength = 0;
};
