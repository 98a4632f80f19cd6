#pragma once

// Qt
#include <QStyledItemDelegate>

class GridView;

// Paints and edits the cells of a GridView after the kind of their column (GridRole::Kind):
// free text in a line edit, pick lists in a drop-down (editable when the column takes free
// text), check boxes centred and toggled in place. A refused cell gets a tint. An editor writes
// its text back only when the user changed it, so opening and leaving a cell never alters it,
// and never takes in a character that no cell can hold (cell_characters.h).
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

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    GridView *m_view;
};
