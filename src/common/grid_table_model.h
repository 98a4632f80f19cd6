#pragma once

#include "common/grid_table.h"
#include "common/table_check.h"
#include "common/table_document.h"

// Qt
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

// standard
#include <functional>
#include <optional>

class StringTable;

// The roles the grid view reads beyond Qt's own.
namespace GridRole {
enum : int
{
    // QString: the message of the check failure this cell causes; empty when it passes.
    CheckMessage = Qt::UserRole,
    // int (ColumnKind): the kind of the cell's column.
    Kind,
    // QStringList: the items a pick-list cell offers.
    PickItems,
    // bool: a pick list that also takes free text (the template drop-down).
    FreeText,
};
} // namespace GridRole

// A view of one GridTable for the table editors. Model row r is data row r + 1 and model
// column c data column c + 1; the header row gives the horizontal headers, the row-label
// column the vertical ones. Hidden columns are model columns like the others (a view hides
// them), so they travel with their rows.
//
// Every change of cells after a load goes through editRows(): setData, the row operations and
// whatever else edits the table. It reports the rows before and after the edit (rowsEdited),
// so that an undo history or a block paste can be built on it, and re-checks the rows: the
// failures of the table's check are kept per row as data and shown through
// GridRole::CheckMessage and the tooltip of the failing cell.
class GridTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GridTableModel(GridTable table, QObject *parent = nullptr);

    // Grid row and column of a model index, and the index of a grid cell (invalid outside the
    // data cells).
    static int gridRow(const QModelIndex &index) { return index.row() + 1; }
    static int gridColumn(const QModelIndex &index) { return index.column() + 1; }
    QModelIndex cellIndex(int row, int column) const { return index(row - 1, column - 1); }

    const GridTable &table() const { return m_table; }
    // Replaces every cell (a load): the view starts again from the new table.
    void setTable(const GridTable &table);

    // Header texts of data columns 1..last, and their hints (an empty hint shows none).
    void setHeaders(const QStringList &headers);
    void setHints(const QStringList &hints);
    // The items a pick-list column offers; with freeText the cell takes any text too.
    void setPickItems(int column, const QStringList &items, bool freeText = false);

    // The check that marks refused cells: layout gives the rows in use (up to the first blank
    // key cell), check the rule of each row; strings build the messages. Without a check
    // nothing is marked.
    void setCheck(const TableLayout &layout, TableRowCheck check, const StringTable &strings);
    // The failure of a data row, or nothing when it passes or is not in use.
    std::optional<TableCheckFailure> rowFailure(int row) const;
    // The grid column the failure of a row points at; 0 when the row passes.
    int failureColumn(int row) const;

    // Runs edit on the table; it may change data rows firstRow..lastRow only. When something
    // changed, views are told, the rows are checked again and rowsEdited reports the change.
    // True when a cell changed.
    bool editRows(int firstRow, int lastRow, const std::function<void(GridTable &)> &edit);
    // One cell through editRows.
    bool setCellText(int row, int column, const QString &text);

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // A check-box cell is checked when it holds "Y" (blanks and case aside).
    static bool isChecked(const QString &text);

signals:
    // Data rows firstRow.. held before and hold now the given data cells (columns 1..last).
    void rowsEdited(int firstRow, const QList<QStringList> &before,
                    const QList<QStringList> &after);

private:
    struct PickList
    {
        QStringList items;
        bool freeText = false;
    };

    QList<QStringList> rowsOf(int firstRow, int lastRow) const;
    void recheck(int firstRow, int lastRow);
    void recheckAll();
    QString failureMessage(int row) const;

    GridTable m_table;
    QStringList m_headers;
    QStringList m_hints;
    QList<PickList> m_pickLists; // per grid column

    const TableLayout *m_layout = nullptr;
    TableRowCheck m_check;
    const StringTable *m_strings = nullptr;
    int m_usedRows = 0;
    // Per grid row (index 0 unused): the first rule the row breaks.
    QList<std::optional<TableCheckFailure>> m_failures;
};
