#include "common/ui/grid_editor_dialog.h"

#include "common/grid_table_model.h"
#include "common/message_sink.h"
#include "common/product.h"
#include "common/ui/button_panel.h"
#include "common/ui/common_look.h"
#include "common/ui/discard_question.h"
#include "common/ui/grid_edit_actions.h"
#include "common/ui/title_panel.h"
#include "lang/string_table.h"

// Qt
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Offsets of the texts in an editor's block of the string table.
enum BlockText : int
{
    Caption = 0,
    Title,
    Ok,
    Cancel,
    DelRow,
    InsRow,
    CopyRow,
    PasteRow,
    OkHint,
    CancelHint,
    DelRowHint,
    InsRowHint,
    CopyRowHint,
    PasteRowHint,
};

constexpr int kRowButtonWidth = 110;

// The two questions that keep rows from vanishing without a word. The string table has no
// texts for them: they go through the translation of the widget texts.
QString insertLosesRowQuestion(int row, const QString &table)
{
    return QCoreApplication::translate(
               "GridEditorDialog", "Row %1 of %2 holds data and is lost when a row is inserted. "
                                   "Insert the row anyway?")
        .arg(row)
        .arg(table);
}

QString saveDropsRowsQuestion(int dropped, int blank, const QString &key, const QString &table)
{
    return QCoreApplication::translate(
               "GridEditorDialog",
               "Row %1 of %2 holds data, but row %3 has an empty %4: rows from %3 on "
               "are not saved. Save without them?")
        .arg(dropped)
        .arg(table)
        .arg(blank)
        .arg(key);
}

} // namespace

GridEditorDialog::GridEditorDialog(GridEditorServices services,
                                   const GridEditorDescription &description, QWidget *parent)
    : DeferredDialog(parent), m_services(services), m_description(description), m_copied(kPageCount)
{
    // The window itself; the controls come with its first showing. The editor's size is its
    // smallest: the user may enlarge it, and since the dialog lives for the whole run, the
    // next showing keeps the size the user gave it.
    setObjectName(QString::fromLatin1(m_description.objectName));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowTitleHint);
    CommonLook::apply(this);
    setMinimumSize(m_description.clientSize);
    resize(m_description.clientSize);
    setWindowTitle(str(m_description.textBlock + Caption));
}

QString GridEditorDialog::str(int index) const
{
    return m_services.strings.text(index);
}

void GridEditorDialog::buildWidgets()
{
    FormCreate();
}

void GridEditorDialog::FormCreate()
{
    m_title = new TitlePanel(this);
    m_title->setCode(Product::code());

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    for (int page = 0; page < kPageCount; ++page)
        m_pages->addTab(createPage(page), QString());

    // The spreadsheet editing of the active page, beside the tabs where the narrow CANopen
    // editors still have room.
    m_editMenu = new QToolButton(m_pages);
    m_editMenu->setObjectName(QStringLiteral("Btn_EditMenu"));
    m_editMenu->setText(tr("Edit"));
    m_editMenu->setToolTip(tr("Copy, paste, undo and CSV files for this table"));
    m_editMenu->setPopupMode(QToolButton::InstantPopup);
    m_editMenu->setAutoRaise(true);
    auto *menu = new QMenu(m_editMenu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        const QList<QAction *> actions = m_edits[size_t(activePage())]->actions();
        menu->addActions(actions.mid(0, 5));
        menu->addSeparator();
        menu->addActions(actions.mid(5));
    });
    m_editMenu->setMenu(menu);
    m_pages->setCornerWidget(m_editMenu, Qt::TopRightCorner);

    auto *buttons = new ButtonPanel(this);
    auto *row = static_cast<QHBoxLayout *>(buttons->layout());
    const auto rowButton = [&](const char *name, void (GridEditorDialog::*click)()) {
        auto *button = new QPushButton(buttons);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(kRowButtonWidth, ButtonPanel::kButtonHeight);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, click);
        // The row buttons stand at the left end, before the stretch.
        row->insertWidget(row->count() - 1, button);
        return button;
    };
    m_delRow = rowButton("Btn_DelRow", &GridEditorDialog::Btn_DelRowClick);
    m_insRow = rowButton("Btn_InsRow", &GridEditorDialog::Btn_InsRowClick);
    m_copyRow = rowButton("Btn_CopyRow", &GridEditorDialog::Btn_CopyRowClick);
    m_pasteRow = rowButton("Btn_PasteRow", &GridEditorDialog::Btn_PasteRowClick);
    addControls(row);
    m_ok = buttons->addButton("Btn_OK");
    m_cancel = buttons->addButton("Btn_Cancel");
    connect(m_ok, &QPushButton::clicked, this, &GridEditorDialog::Btn_OKClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    CommonLook::frame(this, m_title, m_pages, QMargins(6, 4, 6, 2), buttons);

    m_pages->setCurrentIndex(0);
    Set_Lang();
}

QWidget *GridEditorDialog::createPage(int page)
{
    const GridPageDescription &description = m_description.pages.at(size_t(page));
    auto *widget = new QWidget;
    widget->setObjectName(QString::fromLatin1(description.pageName));
    m_pageWidgets[size_t(page)] = widget;

    auto *model = new GridTableModel(tableLayout(page).emptyTable(), this);
    for (const GridPickList &pick : description.pickLists) {
        QStringList items;
        for (const char *item : pick.items)
            items.append(QString::fromLatin1(item));
        model->setPickItems(pick.column, items, pick.freeText);
    }
    model->setCheck(tableLayout(page), rowCheck(page), m_services.strings);

    auto *grid = new GridView(widget);
    grid->setObjectName(QString::fromLatin1(description.gridName));
    grid->setGridModel(model);
    // The options are read at each key press or double click, so a change in the options
    // dialog takes effect at once.
    grid->setOptionsSource([this] {
        return GridOptions{m_services.settings.enableJumpFieldTables,
                           m_services.settings.doubleClickAutoSize};
    });
    connect(grid, &GridView::cellDoubleClicked, this,
            [this, page](int row, int column) { dataCellDoubleClicked(page, row, column); });
    m_models[size_t(page)] = model;
    m_grids[size_t(page)] = grid;
    m_edits[size_t(page)] = new GridEditActions(*grid, *model, tableLayout(page), m_services, this);

    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    return widget;
}

void GridEditorDialog::addControls(QHBoxLayout *) {}
void GridEditorDialog::setLangExtras() {}
void GridEditorDialog::dataCellDoubleClicked(int, int, int) {}
QVariant GridEditorDialog::extrasState() const
{
    return {};
}

void GridEditorDialog::Set_Lang()
{
    const int block = m_description.textBlock;
    setWindowTitle(str(block + Caption));
    // Controls not built yet take the texts of the string table when they are.
    if (!isBuilt())
        return;
    m_title->setDescription(str(block + Title));
    const struct
    {
        QPushButton *button;
        int caption;
        int hint;
    } buttons[] = {{m_ok, Ok, OkHint},
                   {m_cancel, Cancel, CancelHint},
                   {m_delRow, DelRow, DelRowHint},
                   {m_insRow, InsRow, InsRowHint},
                   {m_copyRow, CopyRow, CopyRowHint},
                   {m_pasteRow, PasteRow, PasteRowHint}};
    for (const auto &entry : buttons) {
        entry.button->setText(str(block + entry.caption));
        entry.button->setToolTip(str(block + entry.hint));
    }

    for (int page = 0; page < kPageCount; ++page) {
        const GridPageDescription &description = m_description.pages.at(size_t(page));
        m_pages->setTabText(page, str(description.pageText));
        QStringList headers;
        for (size_t column = 1; column < description.headerTexts.size(); ++column)
            headers.append(str(description.headerTexts[column]));
        QStringList hints;
        for (const int hint : description.hintTexts)
            hints.append(hint > 0 ? str(hint) : QString());
        m_models[size_t(page)]->setHeaders(headers);
        m_models[size_t(page)]->setHints(hints);
        m_grids[size_t(page)]->setRowNumberHeader(str(description.headerTexts.front()));
        m_edits[size_t(page)]->setTableName(str(description.pageText));
    }
    setLangExtras();
}

const GridTable &GridEditorDialog::table(int page) const
{
    ensureBuilt();
    return m_models.at(size_t(page))->table();
}

int GridEditorDialog::activePage() const
{
    ensureBuilt();
    return m_pages->currentIndex();
}

void GridEditorDialog::setTables(const GridTable &first, const GridTable &second)
{
    ensureBuilt();
    m_models[0]->setTable(first);
    m_models[1]->setTable(second);
}

bool GridEditorDialog::FormShow()
{
    ensureBuilt();
    m_pages->setCurrentIndex(0);
    setTables(tableLayout(0).emptyTable(), tableLayout(1).emptyTable());
    m_copied.reset();
    const Status loaded = loadDocument(documentPath());
    if (!loaded) {
        // Nothing of a damaged document is shown.
        setTables(tableLayout(0).emptyTable(), tableLayout(1).emptyTable());
        m_services.messages.error(loaded.error().message);
        return false;
    }
    for (GridView *grid : m_grids) {
        grid->setCurrentCell(1, 1);
        grid->scrollToTop();
    }
    m_shownTables = std::array<GridTable, kPageCount>{table(0), table(1)};
    m_shownExtras = extrasState();
    return true;
}

bool GridEditorDialog::isEdited() const
{
    if (!isBuilt() || !m_shownTables)
        return false;
    for (int page = 0; page < kPageCount; ++page)
        if (table(page) != (*m_shownTables)[size_t(page)])
            return true;
    return extrasState() != m_shownExtras;
}

void GridEditorDialog::reject()
{
    if (!DiscardQuestion::allowsClosing(m_services.messages, isEdited()))
        return;
    DeferredDialog::reject();
}

void GridEditorDialog::showFailure(const TableCheckFailure &failure)
{
    // The page and the cell of the failure come to the front, then the message.
    const int page = failure.table;
    if (page >= 0 && page < kPageCount) {
        m_pages->setCurrentIndex(page);
        const int column = m_models[size_t(page)]->failureColumn(failure.row);
        m_grids[size_t(page)]->setCurrentCell(failure.row, column > 0 ? column : 1);
    }
    m_services.messages.error(failure.message(m_services.strings));
}

bool GridEditorDialog::askForDroppedRows()
{
    for (int page = 0; page < kPageCount; ++page) {
        const TableLayout &layout = tableLayout(page);
        const GridTable &table = m_models[size_t(page)]->table();
        const int dropped = layout.firstDroppedRow(table);
        if (dropped == 0)
            continue;
        const GridPageDescription &description = m_description.pages.at(size_t(page));
        const QString key = str(description.headerTexts[size_t(layout.keyColumn)]);
        m_pages->setCurrentIndex(page);
        m_grids[size_t(page)]->setCurrentCell(dropped, 1);
        if (!m_services.messages.question(saveDropsRowsQuestion(dropped, layout.usedRows(table) + 1,
                                                                key, str(description.pageText))))
            return false;
    }
    return true;
}

void GridEditorDialog::Btn_OKClick()
{
    if (const std::optional<TableCheckFailure> failure = checkDocument()) {
        showFailure(*failure);
        return;
    }
    if (!askForDroppedRows())
        return;
    if (const Status saved = saveDocument(documentPath()); !saved) {
        m_services.messages.error(saved.error().message);
        return;
    }
    accept();
}

void GridEditorDialog::Btn_DelRowClick()
{
    const int page = activePage();
    const int row = m_grids[size_t(page)]->currentGridRow();
    if (row < 1)
        return;
    if (!m_services.messages.question(str(m_description.deleteQuestion) + QString::number(row)))
        return;
    GridTableModel *model = m_models[size_t(page)];
    model->editRows(row, model->table().lastRow(),
                    [row](GridTable &table) { Grid_Delete_Row(table, row); });
}

void GridEditorDialog::Btn_InsRowClick()
{
    const int page = activePage();
    const int row = m_grids[size_t(page)]->currentGridRow();
    if (row < 1)
        return;
    GridTableModel *model = m_models[size_t(page)];
    const int last = model->table().lastRow();
    if (model->table().holdsData(last) &&
        !m_services.messages.question(
            insertLosesRowQuestion(last, str(m_description.pages.at(size_t(page)).pageText))))
        return;
    model->editRows(row, last, [row](GridTable &table) { Grid_Insert_Row(row, table, false); });
}

void GridEditorDialog::Btn_CopyRowClick()
{
    const int page = activePage();
    const int row = m_grids[size_t(page)]->currentGridRow();
    if (row < 1)
        return;
    Grid_Copy_Row(m_models[size_t(page)]->table(), row, m_services.rowClipboard);
    m_copied.markCopied(page);
}

void GridEditorDialog::Btn_PasteRowClick()
{
    const int page = activePage();
    const int row = m_grids[size_t(page)]->currentGridRow();
    if (row < 1)
        return;
    m_models[size_t(page)]->editRows(row, row, [&](GridTable &table) {
        Grid_Paste_Row(table, row, m_copied.isSet(page), m_services.rowClipboard,
                       m_services.strings, m_services.messages);
    });
}
