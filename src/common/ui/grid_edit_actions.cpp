#include "common/ui/grid_edit_actions.h"

#include "common/grid_table_model.h"
#include "common/message_sink.h"
#include "common/table_csv.h"
#include "common/ui/grid_view.h"
#include "lang/string_table.h"

// Qt
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMimeData>

namespace {

QAction *makeAction(QObject *parent, const QString &text, const QList<QKeySequence> &keys)
{
    auto *action = new QAction(text, parent);
    action->setShortcuts(keys);
    // Only while the grid (or its cell editor) has the focus; an open cell editor keeps the
    // keys it knows itself.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    return action;
}

} // namespace

GridEditActions::GridEditActions(GridView &view, GridTableModel &model, const TableLayout &layout,
                                 GridEditorServices services, QObject *parent)
    : QObject(parent), m_view(view), m_model(model), m_layout(layout), m_services(services),
      m_history(model)
{
    m_undo = makeAction(this, tr("Undo"), {QKeySequence::Undo});
    m_redo = makeAction(
        this, tr("Redo"),
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    m_copy = makeAction(this, tr("Copy Cells"), {QKeySequence::Copy});
    m_paste = makeAction(this, tr("Paste Cells"), {QKeySequence::Paste});
    m_delete = makeAction(this, tr("Empty Cells"), {QKeySequence::Delete});
    m_export = makeAction(this, tr("Export Table to CSV..."), {});
    m_import = makeAction(this, tr("Import Table from CSV..."), {});

    // While a cell editor is open the keys belong to it: a pick list that does not take them
    // itself must not see its table change under it.
    const auto unlessEditing = [this](auto action) {
        return [this, action] {
            if (!m_view.isEditing())
                action();
        };
    };
    connect(m_undo, &QAction::triggered, this, unlessEditing([this] { undo(); }));
    connect(m_redo, &QAction::triggered, this, unlessEditing([this] { redo(); }));
    connect(m_copy, &QAction::triggered, this, unlessEditing([this] { copySelection(); }));
    connect(m_paste, &QAction::triggered, this, unlessEditing([this] { paste(); }));
    connect(m_delete, &QAction::triggered, this, unlessEditing([this] { deleteSelection(); }));
    connect(m_export, &QAction::triggered, this, [this] { exportCsv(); });
    connect(m_import, &QAction::triggered, this, [this] { importCsv(); });
    connect(&m_history, &GridTableHistory::changed, this, &GridEditActions::updateActions);

    const QList<QAction *> all = actions();
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    m_view.addActions(all.mid(0, 5));
    m_view.addAction(separator);
    m_view.addActions(all.mid(5));
    m_view.setContextMenuPolicy(Qt::ActionsContextMenu);
    updateActions();
}

QList<QAction *> GridEditActions::actions() const
{
    return {m_undo, m_redo, m_copy, m_paste, m_delete, m_export, m_import};
}

void GridEditActions::updateActions()
{
    m_undo->setEnabled(m_history.canUndo());
    m_redo->setEnabled(m_history.canRedo());
}

QList<CellRange> GridEditActions::selectedRanges() const
{
    QList<CellRange> ranges;
    if (const QItemSelectionModel *selection = m_view.selectionModel()) {
        for (const QItemSelectionRange &range : selection->selection())
            ranges.append(
                {range.top() + 1, range.left() + 1, range.bottom() + 1, range.right() + 1});
    }
    if (ranges.isEmpty() && m_view.currentGridRow() > 0 && m_view.currentGridColumn() > 0)
        ranges.append({m_view.currentGridRow(), m_view.currentGridColumn(), m_view.currentGridRow(),
                       m_view.currentGridColumn()});
    return ranges;
}

QString GridEditActions::columnName(int column) const
{
    return m_model.headerData(column - 1, Qt::Horizontal).toString();
}

void GridEditActions::copySelection()
{
    const CellBlock block = copyCellBlock(m_model.table(), selectedRanges());
    if (block.isEmpty())
        return;
    auto *data = new QMimeData;
    data->setText(cellBlockText(block));
    data->setHtml(cellBlockHtml(block));
    QGuiApplication::clipboard()->setMimeData(data);
}

bool GridEditActions::paste()
{
    return pasteText(QGuiApplication::clipboard()->text());
}

bool GridEditActions::pasteText(const QString &text)
{
    // The block starts at the top-left cell of the selection (the current cell when nothing
    // else is selected), not at the cell clicked last.
    const std::optional<CellPlace> start = pasteStart(selectedRanges());
    if (!start)
        return false;
    const int row = start->row;
    const int column = start->column;
    // Text from another program may be far larger than the table: only what can land is read.
    const PasteBounds bounds = pasteBounds(m_model.table(), row, column);
    const CellBlock block = parseCellBlock(text, bounds.rows, bounds.columns);
    if (block.isEmpty())
        return false;
    const BlockPaste plan =
        planBlockPaste(m_model.table(), modelAccepts(m_model), row, column, block);
    if (plan.refusal) {
        m_services.messages.error(pasteRefusalText(*plan.refusal, m_model.table(),
                                                   [this](int c) { return columnName(c); }));
        return false;
    }
    if (plan.overwritesUsedCells &&
        !m_services.messages.question(tr("Some of the cells to paste over already hold "
                                         "values. Do you want to overwrite them?")))
        return false;
    return writeCells(m_model, plan.writes);
}

bool GridEditActions::deleteSelection()
{
    return writeCells(m_model, blockDeleteWrites(m_model.table(), selectedRanges()));
}

QString GridEditActions::chooseFile(bool save) const
{
    // CSV files are first looked for in the project folder.
    const QString folder = m_services.settings.projectFolder;
    const QString suggested =
        QDir(folder).filePath(QString::fromLatin1(m_layout.section) + QStringLiteral(".csv"));
    if (m_chooseFile)
        return m_chooseFile(save, suggested);
    const QString filter = tr("CSV files (*.csv);;All files (*)");
    QWidget *parent = m_view.window();
    return save ? QFileDialog::getSaveFileName(parent, m_export->text(), suggested, filter)
                : QFileDialog::getOpenFileName(parent, m_import->text(), folder, filter);
}

bool GridEditActions::exportCsv()
{
    const QString path = chooseFile(true);
    if (path.isEmpty())
        return false;
    if (const Status written = writeTableCsvFile(path, m_layout, m_model.table()); !written) {
        m_services.messages.error(written.error().message);
        return false;
    }
    return true;
}

bool GridEditActions::importCsv()
{
    const QString path = chooseFile(false);
    if (path.isEmpty())
        return false;
    const Result<TableCsvImport> imported = readTableCsvFile(path, m_layout);
    if (!imported) {
        m_services.messages.error(imported.error().message);
        return false;
    }
    const QString file = QDir::toNativeSeparators(path);
    // One row is one row: the singular has a text of its own.
    QString question =
        imported->rows == 1
            ? tr("Replace every row of the table %1 with the 1 row of %2?").arg(m_tableName, file)
            : tr("Replace every row of the table %1 with the %2 rows of %3?")
                  .arg(m_tableName, QString::number(imported->rows), file);
    if (!imported->missingColumns.isEmpty())
        question += tr("\nThe file has no column %1; those cells take their default.")
                        .arg(imported->missingColumns.join(QStringLiteral(", ")));
    if (!m_services.messages.question(question))
        return false;
    replaceCells(m_model, imported->table);

    // What the check says about the imported rows, as OK would say it.
    QString report =
        imported->rows == 1
            ? tr("1 row imported from %1.").arg(file)
            : tr("%1 rows imported from %2.").arg(QString::number(imported->rows), file);
    int failing = 0;
    std::optional<TableCheckFailure> first;
    for (int row = 1; row <= m_model.table().lastRow(); ++row) {
        if (const std::optional<TableCheckFailure> failure = m_model.rowFailure(row)) {
            ++failing;
            if (!first)
                first = failure;
        }
    }
    if (first)
        report += failing == 1
                      ? tr("\nThe check refuses 1 row; the first: %1")
                            .arg(first->message(m_services.strings))
                      : tr("\nThe check refuses %1 rows; the first: %2")
                            .arg(QString::number(failing), first->message(m_services.strings));
    else
        report += tr("\nThe check finds no error.");
    const int dropped = m_layout.firstDroppedRow(m_model.table());
    if (dropped > 0)
        report += tr("\nRow %1 comes after the first row with an empty %2 and would "
                     "not be saved.")
                      .arg(dropped)
                      .arg(columnName(m_layout.keyColumn));
    report += tr("\nUndo takes the import back.");
    if (first || dropped > 0)
        m_services.messages.warning(report);
    else
        m_services.messages.information(report);
    return true;
}
