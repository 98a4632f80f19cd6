#pragma once

// Qt
#include <QList>
#include <QString>
#include <QWidget>

// standard
#include <functional>

class QToolButton;

// How a widget stands on its row.
enum class RowItemKind
{
    Label, // text at the left, 3 px below the top of the fields
    Field, // entry field, list, browse button or any other control of the row's height
};

// One widget of a row: its kind, its left edge and its width (0: the widget's own width).
struct RowItem
{
    QWidget *widget = nullptr;
    RowItemKind kind = RowItemKind::Field;
    int left = 0;
    int width = 0;
};

// One row of a category panel: the widgets that stand on it and when it is shown. Rows are
// laid out in their order; a hidden row takes no room.
struct PanelRow
{
    QString name;
    QList<RowItem> items;
    // Empty: always shown.
    std::function<bool()> shown;

    bool isShown() const { return !shown || shown(); }
};

// A collapsible category panel of the settings dialog: a header that the user clicks (or
// focuses and presses Space or Enter on) to collapse or expand it, over a body whose rows stand 28
// px apart with no gap between the shown ones. The panel ends 12 px below the bottom of its last
// shown field.
class CategoryPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeaderHeight = 24;
    static constexpr int kRowPitch = 28;
    static constexpr int kFirstFieldTop = 8;
    static constexpr int kFieldHeight = 21;
    static constexpr int kLabelDrop = 3;
    static constexpr int kBottomMargin = 12;
    static constexpr int kLabelLeft = 14;
    static constexpr int kFieldLeft = 191;

    explicit CategoryPanel(const QString &name, QWidget *parent = nullptr);

    // The widget that holds the rows' widgets.
    QWidget *body() const { return m_body; }
    QToolButton *header() const { return m_header; }

    void setCaption(const QString &caption);
    QString caption() const;

    bool isExpanded() const { return m_expanded; }
    // Expands or collapses the panel; the user does the same by clicking the header.
    void setExpanded(bool expanded);

    // The rows in display order; a row can be added after any other by its name.
    const QList<PanelRow> &rows() const { return m_rows; }
    void addRow(PanelRow row);
    // Inserts row after the row named after; at the end when there is none of that name.
    void insertRowAfter(const QString &after, PanelRow row);
    // The row of that name, or null.
    PanelRow *row(const QString &name);

    // Places the shown rows one below the other, hides the others and sets the height.
    void layOutRows();

    // Moves the field column, and whatever stands right of kFieldLeft, shift px to the right,
    // for captions longer than the room before it; a control of the caption column with a
    // width of its own (a check box with its caption) widens by as much. Takes effect at the
    // next layOutRows.
    void setFieldShift(int shift) { m_fieldShift = shift; }
    int fieldShift() const { return m_fieldShift; }
    // The shift that gives every caption of the caption column, shown or not, its whole width
    // and gap px more before the first field of its row; 0 when all fit already.
    int neededFieldShift(int gap) const;

    // The top of the fields of the shown row at position (0 for the first shown row).
    static constexpr int fieldTop(int position) { return kFirstFieldTop + position * kRowPitch; }

signals:
    // The user clicked the header.
    void expandedByUser(bool expanded);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateHeight();

    QToolButton *m_header;
    QWidget *m_body;
    QList<PanelRow> m_rows;
    bool m_expanded = true;
    int m_bodyHeight = 0;
    int m_fieldShift = 0;
};
