#pragma once

#include "common/cell_block.h"
#include "common/grid_editor_services.h"
#include "common/grid_table_edits.h"
#include "common/table_document.h"

// Qt
#include <QList>
#include <QObject>
#include <QString>

// standard
#include <functional>

class GridTableModel;
class GridView;
class QAction;

// Spreadsheet-style editing of one grid, the same in every table editor: Ctrl+C copies the
// selected cells (tab-separated text and an HTML table), Ctrl+V pastes a block from the
// top-left cell of the selection (pasteStart), Delete empties the selected cells, Ctrl+Z and
// Ctrl+Y / Ctrl+Shift+Z undo and redo every change of the table during one showing, and the
// table goes to and comes from a CSV file. The actions carry the keys and sit in the grid's
// context menu; an editor can put them into its own menu too. Every change goes through the
// model as one edit, so it is one undo step; refusals and questions go through the services'
// message sink.
class GridEditActions : public QObject
{
    Q_OBJECT

public:
    // The file to write (save) or to read; an empty text when the user cancelled.
    using FileChooser = std::function<QString(bool save, const QString &suggested)>;

    GridEditActions(GridView &view, GridTableModel &model, const TableLayout &layout,
                    GridEditorServices services, QObject *parent = nullptr);

    // The name of the table in messages (the tab caption).
    void setTableName(const QString &name) { m_tableName = name; }
    // The file dialogs; tests put a function here that answers at once.
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // The actions in menu order: undo, redo, copy, paste, delete, export, import.
    QList<QAction *> actions() const;
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }

    GridTableHistory &history() { return m_history; }

    // What the actions do; public so the editor's buttons and the tests can call them.
    void copySelection();
    // False when nothing was pasted (refused, declined, nothing to paste).
    bool paste();
    bool pasteText(const QString &text);
    bool deleteSelection();
    bool undo() { return m_history.undo(); }
    bool redo() { return m_history.redo(); }
    bool exportCsv();
    bool importCsv();

private:
    QList<CellRange> selectedRanges() const;
    QString columnName(int column) const;
    QString chooseFile(bool save) const;
    void updateActions();

    GridView &m_view;
    GridTableModel &m_model;
    const TableLayout &m_layout;
    GridEditorServices m_services;
    GridTableHistory m_history;
    QString m_tableName;
    FileChooser m_chooseFile;

    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_paste = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_export = nullptr;
    QAction *m_import = nullptr;
};
