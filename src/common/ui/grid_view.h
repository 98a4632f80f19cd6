#pragma once

// Qt
#include <QPersistentModelIndex>
#include <QSet>
#include <QTableView>
#include <QTimer>

// standard
#include <functional>

class GridTableModel;

// The two optional grid behaviours of the options dialog.
struct GridOptions
{
    bool enterNextField = false; // enable_jump_field_tables: Enter moves to the next field
    bool headerAutoSize = false; // Double_Click_Auto_Size: a header double click sizes a column
};

// The grid of every table editor: a table view over a GridTableModel that paints its cells
// (no widget per cell) and opens one editor at a time, after the kind of the column: a line
// edit for text, a pick list, an editable drop-down for pick lists that take free text, and a
// centred check box that a click or the space bar toggles. The current cell of a pick list
// shows the drop-down's arrow, and one click on it opens the list; where the editor takes the
// column's double click (the template cells), the list opens once the click has proved to be
// no double click. The row numbers are the vertical header; a click on one selects its row.
// Hidden columns stay in the model. A cell that the table's check refuses is tinted and its
// tooltip gives the check's message; a cell too narrow for its text shows the whole text as
// its tooltip.
//
// The two options are read from the options source at each key press and double click, so a
// change in the options dialog takes effect at once.
class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);

    // The model to show; its hidden columns are hidden here.
    void setGridModel(GridTableModel *model);
    GridTableModel *gridModel() const { return m_model; }

    // The header of the row-number column, shown in the corner above the row numbers.
    void setRowNumberHeader(const QString &text);
    QString rowNumberHeader() const { return m_rowNumberHeader; }

    void setOptionsSource(std::function<GridOptions()> source);
    GridOptions options() const;

    // A double click on a data cell of column opens no editor in the cell; the editor reacts
    // to cellDoubleClicked instead (the template cells).
    void takeDoubleClick(int column);

    // The current cell in grid numbering (data rows and columns from 1); 0 when there is none.
    int currentGridRow() const;
    int currentGridColumn() const;
    void setCurrentCell(int row, int column);

    // A cell editor is open.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    using QTableView::edit;

    // Grid_Enter_Next_Field on the current cell. True when the key was consumed.
    bool enterKey();
    // Grid_Header_Auto_Size on a double click of header section column (grid numbering).
    void headerDoubleClicked(int column);

signals:
    // A data cell was double-clicked (grid numbering), after the shared handling.
    void cellDoubleClicked(int row, int column);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    void hideHiddenColumns();
    // Opens the editor of the pick-list cell at index, which must still be current, with its
    // list shown.
    void openList(const QModelIndex &index);
    // Widths until the user sizes a column: each visible column as wide as its header, the
    // room left shared by the columns that hold text (free text twice as much as pick lists).
    void fitColumns();

    GridTableModel *m_model = nullptr;
    std::function<GridOptions()> m_options;
    QSet<int> m_doubleClickColumns;
    QString m_rowNumberHeader;
    QWidget *m_corner = nullptr;
    // The cell that was current already when the click under way pressed on it.
    QPersistentModelIndex m_pressedCurrent;
    // A click on the current cell of a column whose double click the editor takes opens the
    // list when no second click follows within the double-click time.
    QTimer m_listAfterClick;
    QPersistentModelIndex m_listCell;
    // The user sized a column: the widths are no longer fitted to the view.
    bool m_userSized = false;
    bool m_fitting = false;
};
