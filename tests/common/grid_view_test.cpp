#include "common/grid_table_model.h"
#include "common/ui/grid_delegate.h"
#include "common/ui/grid_view.h"
#include "lang/string_table.h"
#include "mqtt/mqtt_topic_check.h"
#include "mqtt/mqtt_topic_document.h"

// Qt
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

// standard
#include <gtest/gtest.h>

namespace {

using namespace MqttPublishColumn;

// The publish grid of the topic dialog, shown, with options the test sets.
struct PublishGrid
{
    PublishGrid()
    {
        model.setHeaders(QStringList(15, QStringLiteral("Header")));
        model.setPickItems(QoS, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
        model.setPickItems(Template, {QStringLiteral("$VALUE$")}, true);
        model.setCheck(MqttTopicDocument::publishLayout(), mqttTopicRowCheck(0), strings);
        view.setGridModel(&model);
        view.setOptionsSource([this] { return options; });
        view.resize(900, 300);
        view.show();
        view.setFocus();
    }

    QPoint cellCentre(int row, int column) const
    {
        return view.visualRect(model.cellIndex(row, column)).center();
    }

    StringTable strings;
    GridTableModel model{MqttTopicDocument::publishLayout().emptyTable()};
    GridView view;
    GridOptions options;
};

} // namespace

// Hidden columns are hidden in the view only: their cells stay in the model.
TEST(GridView, HidesHiddenColumnsKeepingTheirCells)
{
    PublishGrid grid;
    grid.model.setCellText(2, FormatHex, QStringLiteral("Y"));

    EXPECT_TRUE(grid.view.isColumnHidden(IPAddress - 1));
    EXPECT_TRUE(grid.view.isColumnHidden(FormatHex - 1));
    EXPECT_TRUE(grid.view.isColumnHidden(InputTemplate - 1));
    EXPECT_FALSE(grid.view.isColumnHidden(Template - 1));
    EXPECT_EQ(grid.model.table().cell(2, FormatHex), QStringLiteral("Y"));
}

// With "jump field" on, Enter moves along the visible columns and from the last visible
// column of the last row back to column 1 of row 1; with it off, Enter leaves the cell where
// it is. The option is read at the key press.
TEST(GridView, EnterFollowsTheOptionAtEachKeyPress)
{
    PublishGrid grid;
    grid.view.setCurrentCell(1, Position);
    QTest::keyClick(&grid.view, Qt::Key_Return);
    EXPECT_EQ(grid.view.currentGridColumn(), int(Position));

    grid.options.enterNextField = true;
    QTest::keyClick(&grid.view, Qt::Key_Return);
    EXPECT_EQ(grid.view.currentGridColumn(), int(Template)) << "hidden columns are skipped";

    grid.view.setCurrentCell(1024, Mnemonic);
    QTest::keyClick(&grid.view, Qt::Key_Enter);
    EXPECT_EQ(grid.view.currentGridRow(), 1);
    EXPECT_EQ(grid.view.currentGridColumn(), int(Topic));
}

// Enter in an open editor keeps the typed text and moves on when the option is on.
TEST(GridView, EnterInAnEditorCommitsAndMoves)
{
    PublishGrid grid;
    grid.options.enterNextField = true;
    grid.view.setCurrentCell(3, Topic);
    QTest::keyClick(&grid.view, Qt::Key_P);
    ASSERT_TRUE(grid.view.isEditing());
    auto *editor = grid.view.viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("lant/a"));

    QTest::keyClick(editor, Qt::Key_Return);

    EXPECT_EQ(grid.model.table().cell(3, Topic), QStringLiteral("plant/a"));
    EXPECT_EQ(grid.view.currentGridRow(), 3);
    EXPECT_EQ(grid.view.currentGridColumn(), int(Retained));
}

// A double click on a header sizes the column only with the option on; on a data cell it
// sizes nothing whatever the option.
TEST(GridView, DoubleClickSizesOnlyHeadersWithTheOption)
{
    PublishGrid grid;
    grid.model.setCellText(1, Mnemonic, QString(60, QLatin1Char('m')));
    QHeaderView *header = grid.view.horizontalHeader();
    const int width = grid.view.columnWidth(Mnemonic - 1);
    const QPoint headerPoint(header->sectionViewportPosition(Mnemonic - 1) + 5,
                             header->height() / 2);

    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, headerPoint);
    EXPECT_EQ(grid.view.columnWidth(Mnemonic - 1), width);

    grid.options.headerAutoSize = true;
    QTest::mouseDClick(grid.view.viewport(), Qt::LeftButton, {}, grid.cellCentre(1, Mnemonic));
    EXPECT_EQ(grid.view.columnWidth(Mnemonic - 1), width);

    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, headerPoint);
    EXPECT_GT(grid.view.columnWidth(Mnemonic - 1), width);
}

// A click on a row number selects the whole row and makes it the current row.
TEST(GridView, RowNumberClickSelectsTheRow)
{
    PublishGrid grid;
    QHeaderView *numbers = grid.view.verticalHeader();
    const QPoint point(numbers->width() / 2,
                       numbers->sectionViewportPosition(6) + numbers->sectionSize(6) / 2);

    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, point);

    EXPECT_EQ(grid.view.currentGridRow(), 7);
    EXPECT_TRUE(grid.view.selectionModel()->isRowSelected(6, QModelIndex()));
}

// A click on the centred box toggles a check-box cell between "Y" and "N"; the space bar
// too. No text editor opens on it.
TEST(GridView, CheckBoxCellsToggleInPlace)
{
    PublishGrid grid;
    const QPoint box = grid.cellCentre(2, OnChange);

    QTest::mouseClick(grid.view.viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(grid.model.table().cell(2, OnChange), QStringLiteral("Y"));
    QTest::mouseClick(grid.view.viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(grid.model.table().cell(2, OnChange), QStringLiteral("N"));
    QTest::keyClick(&grid.view, Qt::Key_Space);
    EXPECT_EQ(grid.model.table().cell(2, OnChange), QStringLiteral("Y"));
    EXPECT_FALSE(grid.view.isEditing());
}

// Pick lists and the template drop-down write back only what the user changed, so opening a
// cell and leaving it keeps a value the list does not offer.
TEST(GridView, EditorsWriteOnlyChanges)
{
    PublishGrid grid;
    grid.model.setCellText(1, QoS, QStringLiteral("7"));
    grid.model.setCellText(1, Template, QStringLiteral("a\r\nb"));

    for (const int column : {int(QoS), int(Template)}) {
        const QModelIndex index = grid.model.cellIndex(1, column);
        grid.view.setCurrentIndex(index);
        grid.view.edit(index);
        auto *combo = grid.view.viewport()->findChild<QComboBox *>();
        ASSERT_NE(combo, nullptr);
        emit grid.view.itemDelegate()->commitData(combo);
        emit grid.view.itemDelegate()->closeEditor(combo, QAbstractItemDelegate::NoHint);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(grid.model.table().cell(1, QoS), QStringLiteral("7"));
    EXPECT_EQ(grid.model.table().cell(1, Template), QStringLiteral("a\r\nb"));

    const QModelIndex qos = grid.model.cellIndex(2, QoS);
    grid.view.setCurrentIndex(qos);
    grid.view.edit(qos);
    auto *combo = grid.view.viewport()->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    combo->setCurrentIndex(2);
    emit grid.view.itemDelegate()->commitData(combo);
    emit grid.view.itemDelegate()->closeEditor(combo, QAbstractItemDelegate::NoHint);
    EXPECT_EQ(grid.model.table().cell(2, QoS), QStringLiteral("2"));
}

// A control character pasted into an open cell editor does not get in, in a line edit or in
// the template drop-down; TAB and line breaks do. A cell that already holds such a character
// (written by an older version) stays editable.
TEST(GridView, CellEditorsKeepOutWhatNoCellCanHold)
{
    PublishGrid grid;
    grid.model.setCellText(2, Topic, QStringLiteral("old\x01"));

    const auto editAt = [&grid](int row, int column, const char *inserted) {
        const QModelIndex index = grid.model.cellIndex(row, column);
        grid.view.setCurrentIndex(index);
        grid.view.edit(index);
        auto *line = grid.view.viewport()->findChild<QLineEdit *>();
        EXPECT_NE(line, nullptr);
        if (!line)
            return;
        // the template's editor is the drop-down around the line edit
        QWidget *editor = line->parentWidget() == grid.view.viewport()
                              ? static_cast<QWidget *>(line)
                              : line->parentWidget();
        line->end(false);
        line->insert(QString::fromUtf8(inserted));
        emit grid.view.itemDelegate()->commitData(editor);
        emit grid.view.itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (const int column : {int(Topic), int(Template)}) {
        editAt(1, column,
               "a\x1b"
               "b");
        EXPECT_EQ(grid.model.table().cell(1, column), QString()) << column;
        editAt(1, column, "a\tb\r\nc");
        EXPECT_EQ(grid.model.table().cell(1, column), QStringLiteral("a\tb\r\nc")) << column;
    }
    editAt(2, Topic, "\x02");
    EXPECT_EQ(grid.model.table().cell(2, Topic), QStringLiteral("old\x01"));
    editAt(2, Topic, "/new");
    EXPECT_EQ(grid.model.table().cell(2, Topic), QStringLiteral("old\x01/new"));
}

// A cell the check refuses carries the check's message while the user types.
TEST(GridView, RefusedCellsCarryTheMessage)
{
    PublishGrid grid;
    grid.model.setCellText(1, Topic, QStringLiteral("t"));
    const QModelIndex dataType = grid.model.cellIndex(1, DataType);
    EXPECT_EQ(dataType.data(Qt::ToolTipRole).toString(),
              QStringLiteral("Error row 1!! [MQTT Publish] Data Type must be selected"));

    grid.model.setCellText(1, DataType, QStringLiteral("String"));
    EXPECT_EQ(grid.model.cellIndex(1, Dimension).data(GridRole::CheckMessage).toString(),
              QStringLiteral("Error row 1!! [MQTT Publish] Dimension must be major of 0"));
    EXPECT_FALSE(dataType.data(Qt::ToolTipRole).isValid());
}
