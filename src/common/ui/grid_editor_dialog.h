#pragma once

#include "base/result.h"
#include "common/grid_editor_services.h"
#include "common/grid_table.h"
#include "common/row_operations.h"
#include "common/table_check.h"
#include "common/table_document.h"
#include "common/ui/deferred_dialog.h"
#include "common/ui/grid_view.h"

// Qt
#include <QList>
#include <QSize>
#include <QString>
#include <QVariant>

// standard
#include <array>
#include <initializer_list>
#include <optional>
#include <span>

class GridTableModel;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class GridEditActions;
class QToolButton;
class TitlePanel;

// A pick-list column of a grid and the items it offers.
struct GridPickList
{
    int column;
    std::initializer_list<const char *> items;
    bool freeText = false; // an editable drop-down (the template cells)
};

// One page of a table editor: its tab, its grid and the string-table texts of the grid.
struct GridPageDescription
{
    const char *pageName; // TS_...
    const char *gridName; // ACG_... or sga / sgb
    int pageText;         // the tab caption
    // The header texts of grid columns 0 (the row numbers) to last.
    std::span<const int> headerTexts;
    // The hint texts of grid columns 1 to last; 0 where a column has none.
    std::span<const int> hintTexts;
    std::span<const GridPickList> pickLists = {};
};

// What tells one table editor from another: names, texts and sizes. The texts of an editor
// form a block of the string table: the caption at block, the title at block + 1, the buttons
// OK, Cancel, Delete Row, Insert Row, Copy Row and Paste Row at block + 2 to block + 7 and
// their hints at block + 8 to block + 13.
struct GridEditorDescription
{
    const char *objectName;
    int textBlock;
    int deleteQuestion; // "Are you sure to delete the Row number "
    QSize clientSize;
    std::array<GridPageDescription, 2> pages;
};

// The editor pattern shared by the four table dialogs: two tables on two tab pages, the four
// row buttons acting on the grid of the active page, OK and Cancel. Each grid also trades
// blocks of cells with spreadsheet programs, goes to and comes from CSV files and takes back
// any change of its table during the showing (GridEditActions): by its keys, its context menu
// and the "Edit" menu beside the tabs, which acts on the active page.
//
// FormShow() reloads the document on every showing; a damaged document is reported by name
// and the dialog is not opened. Btn_OKClick() runs the document's check (the first failure
// in an error box, the dialog stays open), asks before dropping rows that follow a blank key
// cell, saves atomically and closes; a failed save is reported and the dialog stays open.
// Cancel, Escape and the close icon discard the edits, since the next showing reloads the
// document; when the tables (or the editor's other controls) differ from the showing's
// start, they ask first (DiscardQuestion).
//
// The editor opens at its description's size, which is also its smallest; an enlarged editor
// keeps its size from one showing to the next while the program runs.
//
// The tabs, grids and buttons are built on the first showing or at the first call that needs
// them (FormShow, the accessors below); until then the dialog holds only its window.
class GridEditorDialog : public DeferredDialog
{
    Q_OBJECT

public:
    static constexpr int kPageCount = 2;

    // Loads the document into the tables, activates the first page and clears the
    // copied-here flags. False, after reporting the failure, when the document is damaged;
    // the tables are then left empty and the dialog must not be shown.
    bool FormShow();
    void Btn_OKClick();
    // Closes without saving; asks first when something was edited since FormShow.
    void reject() override;
    // Whether the tables or the other controls differ from what FormShow loaded.
    bool isEdited() const;
    // The string table applied to captions, hints, tab texts and grid headers.
    void Set_Lang();

    // The row buttons, on the grid of the active page and its current row.
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();

    GridView *grid(int page) const
    {
        ensureBuilt();
        return m_grids.at(page);
    }
    GridTableModel *model(int page) const
    {
        ensureBuilt();
        return m_models.at(page);
    }
    // The cells of the table of page as the dialog holds them now.
    const GridTable &table(int page) const;
    QTabWidget *pages() const
    {
        ensureBuilt();
        return m_pages;
    }
    int activePage() const;
    const CopiedHereFlags &copiedHere() const { return m_copied; }
    // Copy, paste, delete, undo, redo, CSV export and import of the grid of page.
    GridEditActions *editActions(int page) const
    {
        ensureBuilt();
        return m_edits.at(page);
    }
    QToolButton *editMenuButton() const
    {
        ensureBuilt();
        return m_editMenu;
    }

protected:
    GridEditorDialog(GridEditorServices services, const GridEditorDescription &description,
                     QWidget *parent);

    // Builds the widgets (FormCreate); an editor with more controls extends it.
    void buildWidgets() override;

    // The document behind the dialog.
    virtual const TableLayout &tableLayout(int page) const = 0;
    virtual TableRowCheck rowCheck(int page) const = 0;
    virtual QString documentPath() const = 0;
    // Reads the document at path into the tables (setTables) and the other controls.
    virtual Status loadDocument(const QString &path) = 0;
    virtual std::optional<TableCheckFailure> checkDocument() const = 0;
    virtual Status saveDocument(const QString &path) const = 0;

    // Hooks of editors with more than tables.
    virtual void addControls(QHBoxLayout *buttonRow);
    virtual void setLangExtras();
    virtual void dataCellDoubleClicked(int page, int row, int column);
    // The state of the controls outside the tables, compared with its state at FormShow.
    virtual QVariant extrasState() const;

    void setTables(const GridTable &first, const GridTable &second);
    const GridEditorServices &services() const { return m_services; }
    QString str(int index) const;

private:
    void FormCreate();
    QWidget *createPage(int page);
    bool askForDroppedRows();
    void showFailure(const TableCheckFailure &failure);

    GridEditorServices m_services;
    const GridEditorDescription &m_description;
    CopiedHereFlags m_copied;
    // The tables and the other controls as FormShow left them.
    std::optional<std::array<GridTable, kPageCount>> m_shownTables;
    QVariant m_shownExtras;

    TitlePanel *m_title = nullptr;
    QTabWidget *m_pages = nullptr;
    std::array<QWidget *, kPageCount> m_pageWidgets{};
    std::array<GridView *, kPageCount> m_grids{};
    std::array<GridTableModel *, kPageCount> m_models{};
    QPushButton *m_delRow = nullptr;
    QPushButton *m_insRow = nullptr;
    QPushButton *m_copyRow = nullptr;
    QPushButton *m_pasteRow = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    std::array<GridEditActions *, kPageCount> m_edits{};
    QToolButton *m_editMenu = nullptr;
};

// The editor of one table document type: its two tables are the members tables of Document,
// its check the Controllo_dati of Document and its rows' checks rowCheck(page).
template <class Document> class DocumentEditor : public GridEditorDialog
{
public:
    using Tables = std::array<GridTable Document::*, kPageCount>;

    // The document as the dialog holds it now.
    Document document() const
    {
        Document value;
        value.*m_tables[0] = table(0);
        value.*m_tables[1] = table(1);
        writeExtras(value);
        return value;
    }

protected:
    DocumentEditor(GridEditorServices services, const GridEditorDescription &description,
                   Tables tables, TableRowCheck (*rowCheck)(int), QWidget *parent)
        : GridEditorDialog(services, description, parent), m_tables(tables), m_rowCheck(rowCheck)
    {
    }

    // The values of the document outside its tables.
    virtual void readExtras(const Document &) {}
    virtual void writeExtras(Document &) const {}

    const TableLayout &tableLayout(int page) const override
    {
        return *Document::layout().tables[size_t(page)];
    }
    TableRowCheck rowCheck(int page) const override { return m_rowCheck(page); }
    Status loadDocument(const QString &path) override
    {
        Result<Document> loaded = Document::load(path);
        if (!loaded)
            return loaded.error();
        setTables((*loaded).*m_tables[0], (*loaded).*m_tables[1]);
        readExtras(*loaded);
        return Status::success();
    }
    std::optional<TableCheckFailure> checkDocument() const override
    {
        return Controllo_dati(document());
    }
    // Btn_OKClick has asked about every row that holds data after the end of its table, and
    // saves only when the user agreed to lose them.
    Status saveDocument(const QString &path) const override
    {
        Document value = document();
        for (int page = 0; page < kPageCount; ++page)
            tableLayout(page).clearRowsAfterEnd(value.*m_tables[size_t(page)]);
        return value.save(path);
    }

private:
    Tables m_tables;
    TableRowCheck (*m_rowCheck)(int);
};
