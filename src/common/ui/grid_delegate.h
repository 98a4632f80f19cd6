#pragma once

// Qt
#include <QStyledItemDelegate>

class GridView;

// Paints and edits the cells of a GridView after the kind of their column (GridRole::Kind):
// free text in a line edit, pick lists in a drop-down (editable when the column takes free
// text), check boxes centred and toggled in place. The current cell of a pick list shows the
// drop-down's arrow at its right end. A refused cell gets a tint. An editor writes its text
// back only when the user changed it, so opening and leaving a cell never alters it, and never
// takes in a character that no cell can hold (cell_characters.h).
//
// A cell too narrow for its text, or holding more than one line, shows its whole text as a
// tooltip (after the check's message when the cell is refused); a cell that shows all of its
// text has no tooltip beyond that message.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit GridDelegate(GridView *view);

    // The tint of a cell that the table's check refuses.
    static QColor refusedTint();

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

    // Where the check box of a check-box cell is drawn: centred in the cell.
    static QRect checkBoxRect(const QStyleOptionViewItem &option, const QWidget *widget);
    // Where the arrow of the current pick-list cell is drawn: the arrow part of a drop-down as
    // wide as the cell, inside the cell.
    static QRect arrowRect(const QRect &cell, const QWidget *widget);

public slots:
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // A pick-list cell that is current shows the drop-down arrow.
    bool showsArrow(const QModelIndex &index) const;
    // The text of the cell does not fit the room the cell gives it (less the arrow when it
    // shows one), or it holds more than the one line a cell shows.
    bool isCut(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    GridView *m_view;
};
