#include "common/app_context.h"
#include "common/grid_table_model.h"
#include "common/row_operations.h"
#include "common/ui/grid_edit_actions.h"
#include "common/ui/grid_view.h"
#include "lang/string_table.h"
#include "mqtt/mqtt_topic_check.h"
#include "mqtt/mqtt_topic_document.h"
#include "support/fake_message_sink.h"

// Qt
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

// standard
#include <gtest/gtest.h>

namespace {

using namespace MqttPublishColumn;

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

// The publish grid of the topic dialog with its edit actions, shown and focused so that the
// keys reach the actions' shortcuts.
struct PublishGrid
{
    PublishGrid()
    {
        context.messages = &messages;
        QStringList headers;
        for (const TableColumn &column : MqttTopicDocument::publishLayout().columns)
            headers.append(QString::fromLatin1(column.attribute));
        model.setHeaders(headers);
        model.setPickItems(QoS, {text("0"), text("1"), text("2")});
        model.setPickItems(
            DataType, {text("Int"), text("SInt"), text("Float"), text("String"), text("Base64")});
        model.setPickItems(Template, {text("$VALUE$")}, true);
        model.setCheck(MqttTopicDocument::publishLayout(), mqttTopicRowCheck(0), context.strings);
        view.setGridModel(&model);
        view.resize(900, 300);
        actions.setTableName(text("MQTT Publish"));
        view.show();
        QApplication::setActiveWindow(&view);
        view.setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    }

    // A row typed in by hand: topic, QoS, data type, dimension, position.
    void fillRow(int row, const char *topic)
    {
        model.setCellText(row, Topic, text(topic));
        model.setCellText(row, DataType, text("Int"));
        model.setCellText(row, Dimension, text("2"));
        model.setCellText(row, Position, QString::number(row));
    }

    void select(int top, int left, int bottom, int right)
    {
        view.setCurrentCell(top, left);
        view.selectionModel()->select(
            QItemSelection(model.cellIndex(top, left), model.cellIndex(bottom, right)),
            QItemSelectionModel::ClearAndSelect);
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&view, Qt::Key(key), modifiers);
    }

    FakeMessageSink messages;
    AppContext context;
    GridTableModel model{MqttTopicDocument::publishLayout().emptyTable()};
    GridView view;
    GridEditActions actions{view,
                            model,
                            MqttTopicDocument::publishLayout(),
                            {context.strings, messages, context.rowClipboard, context.settings}};
};

// Ctrl+C puts the selected visible cells on the clipboard as text and as an HTML table; the
// hidden columns between them stay behind.
TEST(GridEditActions, CopyPutsTextAndHtmlOnTheClipboard)
{
    PublishGrid grid;
    grid.fillRow(1, "a/b");
    grid.model.setCellText(1, IPAddress, text("10.0.0.1"));
    grid.model.setCellText(1, Template, text("{\r\n$VALUE$\r\n}"));
    grid.select(1, Position, 1, Template);

    grid.key(Qt::Key_C, Qt::ControlModifier);

    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), text("1\t\"{\r\n$VALUE$\r\n}\""));
    EXPECT_TRUE(data->html().contains(text("<td>1</td><td>{<br")));
}

// Ctrl+V at the current cell pastes the block over the visible columns, the hidden ones
// skipped; one Ctrl+Z takes the whole paste back, Ctrl+Y and Ctrl+Shift+Z do it again.
TEST(GridEditActions, PasteIsOneStepForUndoAndRedo)
{
    PublishGrid grid;
    const GridTable empty = grid.model.table();
    QApplication::clipboard()->setText(text("x/1\tY\t1\r\nx/2\tN\t2\r\n"));
    grid.view.setCurrentCell(1023, Topic);

    grid.key(Qt::Key_V, Qt::ControlModifier);

    EXPECT_TRUE(grid.messages.shown.isEmpty())
        << grid.messages.texts().join(text("|")).toStdString();
    EXPECT_EQ(grid.model.table().cell(1024, Topic), text("x/2"));
    EXPECT_EQ(grid.model.table().cell(1024, Retained), text("N"));
    EXPECT_EQ(grid.model.table().cell(1023, QoS), text("1"));
    const GridTable pasted = grid.model.table();
    EXPECT_TRUE(grid.actions.undoAction()->isEnabled());

    grid.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid.model.table(), empty);
    EXPECT_FALSE(grid.actions.undoAction()->isEnabled());
    grid.key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(grid.model.table(), pasted);
    grid.key(Qt::Key_Z, Qt::ControlModifier);
    grid.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(grid.model.table(), pasted);
}

struct RefusedPaste
{
    const char *name;
    int row;
    int column;
    const char *clipboard;
    const char *message;
};

const RefusedPaste kRefusedPastes[] = {
    {"PastTheLastRow", 1024, Topic, "a\nb\n",
     "Nothing was pasted: row 2 of the copied cells would land on row 1025, past the last row "
     "1024."},
    {"PastTheLastColumn", 5, Time, "1\tm\textra",
     "Nothing was pasted: column 3 of the copied cells would land past the last column "
     "\"Mnemonic\"."},
    {"CheckBoxColumn", 5, OnChange, "Y\tyes",
     "Nothing was pasted: the check box in row 5, column \"OnCMD\" cannot hold \"yes\"; it "
     "takes Y, N or nothing."},
    {"PickListColumn", 5, QoS, "1\tint",
     "Nothing was pasted: the list in row 5, column \"DataType\" cannot hold \"int\"."},
    {"ControlCharacter", 6, Topic, "ok\nplant/\x1b[2Jhall",
     "Nothing was pasted: the cell in row 7, column \"Topic\" would get the control character "
     "U+001B, which no table cell can hold."},
};

class GridEditRefusedPaste : public ::testing::TestWithParam<RefusedPaste>
{
};

// A paste that does not fit, or puts into a check box or a list what it cannot hold, shows one
// message naming the first bad cell and leaves the table and the history as they were.
TEST_P(GridEditRefusedPaste, LeavesTheTableUntouched)
{
    PublishGrid grid;
    grid.fillRow(5, "used");
    const GridTable before = grid.model.table();
    grid.view.setCurrentCell(GetParam().row, GetParam().column);

    EXPECT_FALSE(grid.actions.pasteText(text(GetParam().clipboard)));

    EXPECT_EQ(grid.messages.texts(), QStringList{text(GetParam().message)});
    EXPECT_EQ(grid.model.table(), before);
    EXPECT_EQ(grid.actions.history().steps().undoCount(), 4) << "only the typing of fillRow";
}

INSTANTIATE_TEST_SUITE_P(Pastes, GridEditRefusedPaste, ::testing::ValuesIn(kRefusedPastes),
                         [](const auto &info) { return std::string(info.param.name); });

// Pasting over used cells asks once; No changes nothing, Yes pastes everything.
TEST(GridEditActions, PasteOverUsedCellsAsksOnce)
{
    PublishGrid grid;
    grid.fillRow(1, "old/1");
    grid.fillRow(2, "old/2");
    const GridTable before = grid.model.table();
    grid.view.setCurrentCell(1, Topic);

    grid.messages.answers = {false};
    EXPECT_FALSE(grid.actions.pasteText(text("new/1\nnew/2")));
    EXPECT_EQ(grid.model.table(), before);
    grid.messages.answers = {true};
    EXPECT_TRUE(grid.actions.pasteText(text("new/1\nnew/2")));

    EXPECT_EQ(grid.messages.shown.size(), 2);
    EXPECT_EQ(grid.messages.shown[0].kind, FakeMessageSink::Kind::Question);
    EXPECT_EQ(grid.model.table().cell(2, Topic), text("new/2"));
}

// A block pasted over a selection starts at its top-left cell, as in spreadsheets, whichever
// cell was clicked last: rows 4 and 5 selected by their numbers (5 clicked last) and two
// lines pasted write rows 4 and 5, not 5 and 6.
TEST(GridEditActions, PasteStartsAtTheTopLeftOfTheSelection)
{
    struct Click
    {
        int row;
        int column; // 0: the row number
    };
    struct Case
    {
        const char *name;
        Click first;
        Click last; // with Shift
    };
    const Case cases[] = {
        {"RowNumbersDownwards", {4, 0}, {5, 0}},
        {"RowNumbersUpwards", {5, 0}, {4, 0}},
        {"CellsUpwardsToTheRight", {5, Topic}, {4, QoS}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PublishGrid grid;
        const auto click = [&grid](Click at, Qt::KeyboardModifiers modifiers) {
            if (at.column == 0) {
                QHeaderView *numbers = grid.view.verticalHeader();
                const int y = numbers->sectionViewportPosition(at.row - 1) +
                              numbers->sectionSize(at.row - 1) / 2;
                QTest::mouseClick(numbers->viewport(), Qt::LeftButton, modifiers, QPoint(5, y));
            } else {
                QTest::mouseClick(
                    grid.view.viewport(), Qt::LeftButton, modifiers,
                    grid.view.visualRect(grid.model.cellIndex(at.row, at.column)).center());
            }
        };
        click(c.first, Qt::NoModifier);
        click(c.last, Qt::ShiftModifier);
        ASSERT_EQ(grid.view.currentGridRow(), c.last.row);

        EXPECT_TRUE(grid.actions.pasteText(text("a\nb\n")));

        EXPECT_TRUE(grid.messages.shown.isEmpty())
            << grid.messages.texts().join(text("|")).toStdString();
        EXPECT_EQ(grid.model.table().cell(4, Topic), text("a"));
        EXPECT_EQ(grid.model.table().cell(5, Topic), text("b"));
        EXPECT_EQ(grid.model.table().cell(6, Topic), QString());
    }
}

// Delete empties the selected cells, check boxes back to empty, hidden cells untouched.
TEST(GridEditActions, DeleteEmptiesTheSelectedBlock)
{
    PublishGrid grid;
    grid.fillRow(1, "a");
    grid.model.setCellText(1, Retained, text("Y"));
    grid.model.setCellText(1, FormatHex, text("Y"));
    grid.select(1, Topic, 1, Template);

    grid.key(Qt::Key_Delete);

    EXPECT_EQ(grid.model.table().cell(1, Topic), QString());
    EXPECT_EQ(grid.model.table().cell(1, Retained), QString());
    EXPECT_EQ(grid.model.table().cell(1, Position), QString());
    EXPECT_EQ(grid.model.table().cell(1, FormatHex), text("Y"));
    grid.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid.model.table().cell(1, Topic), text("a"));
    EXPECT_EQ(grid.model.table().cell(1, Retained), text("Y"));
}

// Undo walks back over typing, a check box, a row button and a paste in reverse order, each
// one step; a reset of the model (the next showing) forgets them all.
TEST(GridEditActions, UndoWalksBackOverMixedEdits)
{
    PublishGrid grid;
    QList<GridTable> states{grid.model.table()};
    grid.model.setCellText(1, Topic, text("typed"));
    states.append(grid.model.table());
    grid.model.setData(grid.model.cellIndex(1, OnCMD), Qt::Checked, Qt::CheckStateRole);
    states.append(grid.model.table());
    grid.model.editRows(1, 1024, [](GridTable &table) { Grid_Insert_Row(1, table, false); });
    states.append(grid.model.table());
    grid.view.setCurrentCell(1, Topic);
    ASSERT_TRUE(grid.actions.pasteText(text("pasted\tN")));
    states.append(grid.model.table());

    for (qsizetype index = states.size() - 2; index >= 0; --index) {
        ASSERT_TRUE(grid.actions.undo());
        EXPECT_EQ(grid.model.table(), states[index]) << "undo to state " << index;
    }
    EXPECT_FALSE(grid.actions.undo());
    ASSERT_TRUE(grid.actions.redo());
    grid.model.setTable(MqttTopicDocument::publishLayout().emptyTable());
    EXPECT_FALSE(grid.actions.history().canUndo());
    EXPECT_FALSE(grid.actions.history().canRedo());
    EXPECT_FALSE(grid.actions.undoAction()->isEnabled());
}

// Export writes the table as CSV; import asks, replaces the table as one undo step and
// reports the check's verdict on the imported rows.
TEST(GridEditActions, ExportAndImportThroughCsv)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(text("publish.csv"));
    PublishGrid grid;
    grid.actions.setFileChooser([&path](bool, const QString &) { return path; });
    grid.fillRow(1, "a/1");
    grid.fillRow(2, "a/2");
    const GridTable exported = grid.model.table();

    ASSERT_TRUE(grid.actions.exportCsv());
    grid.model.setCellText(1, Topic, text("changed"));
    grid.model.setCellText(2, Dimension, text("3"));
    grid.messages.answers = {true};
    ASSERT_TRUE(grid.actions.importCsv());

    EXPECT_EQ(grid.model.table(), exported);
    ASSERT_EQ(grid.messages.shown.size(), 2);
    EXPECT_EQ(grid.messages.shown[0].text,
              QStringLiteral("Replace every row of the table MQTT Publish with the 2 rows of %1?")
                  .arg(QDir::toNativeSeparators(path)));
    EXPECT_EQ(grid.messages.shown[1].kind, FakeMessageSink::Kind::Information);
    EXPECT_TRUE(grid.messages.shown[1].text.contains(text("The check finds no error.")));
    grid.actions.undo();
    EXPECT_EQ(grid.model.table().cell(2, Dimension), text("3"));
}

// An import the check refuses still lands (it can be mended or undone) and says what is
// wrong; a damaged file or a No changes nothing.
TEST(GridEditActions, ImportReportsCheckFailuresAndRefusals)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(text("in.csv"));
    PublishGrid grid;
    grid.actions.setFileChooser([&path](bool, const QString &) { return path; });
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Topic;Retained;QoS;Mnemonic;DataType;Dimension;Position\r\n"
               "a;N;0;m;Int;3;0\r\n");
    file.close();

    grid.messages.answers = {false};
    EXPECT_FALSE(grid.actions.importCsv());
    EXPECT_EQ(grid.model.table().cell(1, Topic), QString());
    grid.messages.answers = {true};
    EXPECT_TRUE(grid.actions.importCsv());

    EXPECT_EQ(grid.model.table().cell(1, Dimension), text("3"));
    ASSERT_EQ(grid.messages.shown.size(), 3);
    EXPECT_TRUE(grid.messages.shown[1].text.contains(
        text("The file has no column IPAddress, FormatHex, InputTemplate, Template, OnChange, "
             "OnCMD, OnTimer, Time")));
    // one row is one row, not "1 rows"
    EXPECT_TRUE(grid.messages.shown[1].text.startsWith(
        text("Replace every row of the table MQTT Publish with the 1 row of ")))
        << grid.messages.shown[1].text.toStdString();
    EXPECT_EQ(grid.messages.shown[2].kind, FakeMessageSink::Kind::Warning);
    EXPECT_TRUE(grid.messages.shown[2].text.startsWith(text("1 row imported from ")))
        << grid.messages.shown[2].text.toStdString();
    EXPECT_TRUE(grid.messages.shown[2].text.contains(text("The check refuses 1 row; the first: "
                                                          "Error row 1")))
        << grid.messages.shown[2].text.toStdString();

    file.open(QIODevice::WriteOnly);
    file.write("Topic,Nonsense\r\n");
    file.close();
    grid.messages.shown.clear();
    EXPECT_FALSE(grid.actions.importCsv());
    ASSERT_EQ(grid.messages.shown.size(), 1);
    EXPECT_EQ(grid.messages.shown[0].kind, FakeMessageSink::Kind::Error);
    EXPECT_EQ(grid.model.table().cell(1, Dimension), text("3"));
}

// While a cell editor is open the keys are the editor's: Ctrl+V and Delete over an open pick
// list leave the table alone.
TEST(GridEditActions, KeysWaitWhileACellEditorIsOpen)
{
    PublishGrid grid;
    grid.fillRow(1, "a");
    const GridTable before = grid.model.table();
    QApplication::clipboard()->setText(text("1\tFloat"));
    grid.view.setCurrentCell(1, QoS);
    grid.view.edit(grid.model.cellIndex(1, QoS));
    ASSERT_TRUE(grid.view.isEditing());
    ASSERT_NE(QApplication::focusWidget(), &grid.view);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);

    EXPECT_EQ(grid.model.table(), before);
    EXPECT_TRUE(grid.messages.shown.isEmpty());
}

} // namespace
