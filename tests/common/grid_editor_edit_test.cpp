// The spreadsheet editing as the table editors have it: the row buttons, typing and pastes in
// one undo history per grid, the Edit menu on the active page, Cancel and a new showing
// leaving nothing behind, the question before edits are discarded, a CSV import saved by OK.

#include "canopen/sdo_server_document.h"
#include "canopen/ui/pdo_dialog.h"
#include "canopen/ui/sdo_client_dialog.h"
#include "canopen/ui/sdo_server_dialog.h"
#include "common/app_context.h"
#include "common/grid_table_model.h"
#include "common/ui/grid_edit_actions.h"
#include "common/ui/grid_editor_dialog.h"
#include "mqtt/ui/mqtt_set_topic_dialog.h"
#include "support/fake_message_sink.h"

// Qt
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// standard
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace SdoServerColumn;

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

// The context of an editor, with its message sink set before the editor is built.
AppContext contextWith(FakeMessageSink &messages)
{
    AppContext context;
    context.messages = &messages;
    return context;
}

struct Editor
{
    Editor()
    {
        EXPECT_TRUE(dir.isValid());
        context.settings.projectFolder = dir.path();
        context.settings.documents.sdoServer = path();
        SdoServerDocument document;
        document.read.setRowCells(
            1, {text("0x2000"), text("0"), text("1"), text("0"), {}, {}, {}, text("first")});
        document.read.setRowCells(
            2, {text("0x2001"), text("0"), text("1"), text("1"), {}, {}, {}, text("second")});
        EXPECT_TRUE(document.save(path()).ok());
        EXPECT_TRUE(dialog.FormShow());
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.grid(0)->setFocus();
    }

    QString path() const { return dir.filePath(text("SDO_Server_CANopen.xml")); }
    const GridTable &read() const { return dialog.table(0); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(dialog.grid(dialog.activePage()), Qt::Key(key), modifiers);
    }

    QTemporaryDir dir;
    FakeMessageSink messages;
    AppContext context = contextWith(messages);
    TFSet_SDO_Server_Access dialog{context};
};

// Insert Row, typing, a block paste, Delete Row (its question as before) and Paste Row are one
// step each; Ctrl+Z walks back through all of them, Ctrl+Y forward again.
TEST(GridEditorEditing, RowButtonsTypingAndPastesShareOneHistory)
{
    Editor editor;
    GridView *grid = editor.dialog.grid(0);
    QList<GridTable> states{editor.read()};
    const auto done = [&] { states.append(editor.read()); };

    grid->setCurrentCell(1, Index);
    editor.dialog.Btn_InsRowClick();
    done();
    editor.dialog.model(0)->setData(editor.dialog.model(0)->cellIndex(1, Index), text("0x3000"));
    done();
    grid->setCurrentCell(1, SubIndex);
    ASSERT_TRUE(editor.dialog.editActions(0)->pasteText(text("0\t2\t4\t5")));
    done();
    grid->setCurrentCell(2, Index);
    editor.dialog.Btn_CopyRowClick();
    editor.messages.answers = {true};
    editor.dialog.Btn_DelRowClick();
    done();
    grid->setCurrentCell(3, Index);
    editor.dialog.Btn_PasteRowClick();
    done();
    ASSERT_EQ(editor.messages.texts(),
              QStringList{text("Are you sure to delete the Row number 2")});
    ASSERT_EQ(editor.read().cell(1, NByte), text("2"));
    ASSERT_EQ(editor.read().cell(3, Index), text("0x2000"));

    for (qsizetype index = states.size() - 2; index >= 0; --index) {
        editor.key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(editor.read(), states[index]) << "undo to state " << index;
    }
    for (qsizetype index = 1; index < states.size(); ++index) {
        editor.key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(editor.read(), states[index]) << "redo to state " << index;
    }
}

// Cancel still discards everything: the next showing reloads the document, and nothing of
// the cancelled edits can be undone or redone into it.
TEST(GridEditorEditing, CancelAndANewShowingLeaveNothingToUndo)
{
    Editor editor;
    const GridTable loaded = editor.read();
    editor.dialog.grid(0)->setCurrentCell(1, Index);
    editor.key(Qt::Key_Delete);
    ASSERT_NE(editor.read(), loaded);

    editor.messages.answers = {true};
    editor.dialog.reject();
    ASSERT_FALSE(editor.dialog.isVisible());
    ASSERT_TRUE(editor.dialog.FormShow());

    EXPECT_EQ(editor.read(), loaded);
    EXPECT_FALSE(editor.dialog.editActions(0)->history().canUndo());
    EXPECT_FALSE(editor.dialog.editActions(0)->undo());
    EXPECT_EQ(editor.read(), loaded);
}

// The Edit menu beside the tabs offers the actions of the active page's grid, and each grid
// has its own history.
TEST(GridEditorEditing, EditMenuActsOnTheActivePage)
{
    Editor editor;
    editor.dialog.pages()->setCurrentIndex(1);
    editor.dialog.grid(1)->setCurrentCell(1, Index);
    ASSERT_TRUE(editor.dialog.editActions(1)->pasteText(text("0x2100")));
    QMenu *menu = editor.dialog.editMenuButton()->menu();
    ASSERT_NE(menu, nullptr);

    QMetaObject::invokeMethod(menu, "aboutToShow");
    QAction *undo = menu->actions().value(0);

    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo, editor.dialog.editActions(1)->undoAction());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(editor.dialog.editActions(0)->undoAction()->isEnabled());
    undo->trigger();
    EXPECT_EQ(editor.dialog.table(1).cell(1, Index), QString());
    EXPECT_EQ(menu->actions().size(), 8); // five edits, a separator, export and import
}

// A CSV file imported into the editor and confirmed with OK reaches the document.
TEST(GridEditorEditing, ImportedTableIsSavedByOk)
{
    Editor editor;
    const QString csv = editor.dir.filePath(text("read.csv"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBFIndex;SubIndex;NByte;Address_B1;Address_B2;Address_B3;Address_B4;"
               "Mnemonic\r\n0x2222;1;2;10;11;;;\"Z\xC3\xA4hler; 1,5\"\r\n");
    file.close();
    editor.dialog.editActions(0)->setFileChooser([&csv](bool, const QString &) { return csv; });
    editor.messages.answers = {true};

    ASSERT_TRUE(editor.dialog.editActions(0)->importCsv());
    editor.dialog.Btn_OKClick();

    EXPECT_EQ(editor.dialog.result(), QDialog::Accepted)
        << editor.messages.texts().join(text("|")).toStdString();
    QFile saved(editor.path());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(),
              QByteArray("<SDO_Server_CANopen><SDO_Read><row Index=\"0x2222\" SubIndex=\"1\" "
                         "NByte=\"2\" Address_B1=\"10\" Address_B2=\"11\" Address_B3=\"\" "
                         "Address_B4=\"\" Mnemonic=\"Z\xC3\xA4hler; 1,5\"/></SDO_Read>"
                         "<SDO_Write/></SDO_Server_CANopen><!--SW_VERSION = 1.001-->"));
}

struct EditorCase
{
    const char *name;
    std::function<std::unique_ptr<GridEditorDialog>(AppContext &)> make;
};

const EditorCase kEditors[] = {
    {"MqttTopics", [](AppContext &c) { return std::make_unique<TFMQTT_Set_Topic>(c); }},
    {"SdoServer", [](AppContext &c) { return std::make_unique<TFSet_SDO_Server_Access>(c); }},
    {"SdoClient", [](AppContext &c) { return std::make_unique<TFSet_SDO_Client_Access>(c); }},
    {"Pdo", [](AppContext &c) { return std::make_unique<TFSet_PDO_Access>(c); }},
};

class EveryTableEditor : public ::testing::TestWithParam<EditorCase>
{
};

// The four editors get the editing once, from the shared editor: on each page the keys reach
// the grid's actions, a paste is one step that Ctrl+Z takes back, and the Edit menu is there.
TEST_P(EveryTableEditor, PastesAndUndoesOnBothPages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FakeMessageSink messages;
    AppContext context;
    context.messages = &messages;
    context.settings.projectFolder = dir.path();
    const std::unique_ptr<GridEditorDialog> dialog = GetParam().make(context);
    ASSERT_TRUE(dialog->FormShow());
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    ASSERT_NE(dialog->editMenuButton(), nullptr);

    for (int page = 0; page < GridEditorDialog::kPageCount; ++page) {
        dialog->pages()->setCurrentIndex(page);
        GridView *grid = dialog->grid(page);
        grid->setFocus();
        grid->setCurrentCell(2, 1);
        QApplication::clipboard()->setText(text("one\ntwo\n"));
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(dialog->table(page).cell(3, 1), text("two")) << "page " << page;

        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(dialog->table(page).cell(2, 1), QString()) << "page " << page;
        EXPECT_EQ(dialog->table(page).cell(3, 1), QString()) << "page " << page;
    }
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(text("|")).toStdString();
}

// The three ways of leaving an editor without OK.
struct CloseWay
{
    const char *name;
    void (*close)(QDialog &dialog);
};

const CloseWay kCloseWays[] = {
    {"Cancel",
     [](QDialog &dialog) { dialog.findChild<QPushButton *>(text("Btn_Cancel"))->click(); }},
    {"Escape",
     [](QDialog &dialog) {
         QWidget *focus = QApplication::focusWidget();
         QTest::keyClick(focus ? focus : &dialog, Qt::Key_Escape);
     }},
    {"CloseIcon", [](QDialog &dialog) { dialog.close(); }},
};

// Cancel, Escape and the close icon leave an editor at once when its tables are as the showing
// loaded them (an edit undone included); after an edit, on either page, they ask first: No
// keeps the dialog open with the edit, Yes closes it.
TEST_P(EveryTableEditor, LeavingAsksOnlyAfterAnEdit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FakeMessageSink messages;
    AppContext context;
    context.messages = &messages;
    context.settings.projectFolder = dir.path();
    const std::unique_ptr<GridEditorDialog> dialog = GetParam().make(context);
    const QString question = text("Discard your changes?");
    const auto open = [&](int page) {
        messages.shown.clear();
        ASSERT_TRUE(dialog->FormShow());
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        dialog->pages()->setCurrentIndex(page);
        dialog->grid(page)->setFocus();
        dialog->grid(page)->setCurrentCell(1, 1);
    };

    for (const CloseWay &way : kCloseWays) {
        SCOPED_TRACE(way.name);
        open(0);
        way.close(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(messages.shown.isEmpty());

        open(1);
        ASSERT_TRUE(dialog->editActions(1)->pasteText(text("undone")));
        ASSERT_TRUE(dialog->editActions(1)->undo());
        way.close(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(messages.shown.isEmpty());

        for (const int page : {0, 1}) {
            open(page);
            ASSERT_TRUE(dialog->editActions(page)->pasteText(text("kept")));
            messages.answers = {false};
            way.close(*dialog);
            EXPECT_TRUE(dialog->isVisible()) << "page " << page;
            EXPECT_EQ(messages.texts(), QStringList{question}) << "page " << page;
            EXPECT_EQ(dialog->table(page).cell(1, 1), text("kept")) << "page " << page;

            messages.answers = {true};
            way.close(*dialog);
            EXPECT_FALSE(dialog->isVisible()) << "page " << page;
            EXPECT_EQ(messages.texts(), (QStringList{question, question})) << "page " << page;
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, EveryTableEditor, ::testing::ValuesIn(kEditors),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
