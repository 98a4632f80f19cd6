#include "common/grid_table_model.h"
#include "common/ui/grid_delegate.h"
#include "common/ui/grid_view.h"
#include "lang/string_table.h"
#include "mqtt/mqtt_topic_check.h"
#include "mqtt/mqtt_topic_document.h"

// Qt
#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

// standard
#include <gtest/gtest.h>
#include <ostream>

// Texts in failure messages as text, not as code units.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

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

    void click(int row, int column)
    {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cellCentre(row, column));
    }

    // The drop-down open in the grid, or null.
    QComboBox *openDropDown() const { return view.viewport()->findChild<QComboBox *>(); }

    // The colours inside the place where the arrow of cell (row, column) is drawn, away from
    // the cell's border.
    qsizetype arrowAreaColours(int row, int column)
    {
        const QRect cell = view.visualRect(model.cellIndex(row, column));
        const QRect area = GridDelegate::arrowRect(cell, &view).adjusted(3, 3, -3, -3);
        EXPECT_TRUE(area.isValid());
        const QImage image = view.viewport()->grab(area).toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        return colours.size();
    }

    // Asks the grid for the tooltip of cell (row, column) as the mouse resting there would:
    // the tooltip's text as plain text, empty when the grid shows none.
    QString toolTip(int row, int column)
    {
        const QPoint at = cellCentre(row, column);
        QHelpEvent event(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view.viewport(), &event);
        if (!event.isAccepted())
            return QString();
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        return shown.toPlainText();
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

// The current cell of a pick list, and of the template drop-down, shows the drop-down's arrow;
// the same cells show none when another cell is current, and a current text cell shows none.
TEST(GridView, CurrentPickListCellShowsTheArrow)
{
    PublishGrid grid;
    grid.view.setCurrentCell(2, Topic);
    ASSERT_EQ(grid.arrowAreaColours(2, Topic), 1) << "an empty current cell is plain";
    EXPECT_EQ(grid.arrowAreaColours(2, QoS), 1);
    EXPECT_EQ(grid.arrowAreaColours(2, Template), 1);

    for (const int column : {int(QoS), int(DataType), int(Template)}) {
        grid.view.setCurrentCell(2, column);
        EXPECT_GT(grid.arrowAreaColours(2, column), 1) << column;
        EXPECT_EQ(grid.arrowAreaColours(3, column), 1) << column;
    }
}

// One click on the current cell of a pick list opens its list; the click that makes a cell
// current opens nothing, and a click on a current text cell opens no editor.
TEST(GridView, OneClickOnTheCurrentPickListCellOpensTheList)
{
    PublishGrid grid;
    grid.view.setCurrentCell(1, Topic);

    grid.click(2, QoS);
    ASSERT_EQ(grid.view.currentGridRow(), 2);
    ASSERT_EQ(grid.view.currentGridColumn(), int(QoS));
    EXPECT_FALSE(grid.view.isEditing());

    grid.click(2, QoS);
    ASSERT_TRUE(grid.view.isEditing());
    QComboBox *combo = grid.openDropDown();
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->view()->isVisible()) << "the list is open, not only the drop-down";
    EXPECT_EQ(combo->count(), 3);
    combo->hidePopup();
    emit grid.view.itemDelegate()->closeEditor(combo, QAbstractItemDelegate::NoHint);

    grid.click(3, Topic);
    grid.click(3, Topic);
    EXPECT_FALSE(grid.view.isEditing()) << "text cells open on a double click or typing";

    // A drag from the current cell onto another drop-down cell selects; it opens nothing.
    grid.view.setCurrentCell(2, QoS);
    QTest::mousePress(grid.view.viewport(), Qt::LeftButton, {}, grid.cellCentre(2, QoS));
    QTest::mouseMove(grid.view.viewport(), grid.cellCentre(3, QoS));
    QTest::mouseRelease(grid.view.viewport(), Qt::LeftButton, {}, grid.cellCentre(3, QoS));
    ASSERT_EQ(grid.view.currentGridRow(), 3);
    EXPECT_FALSE(grid.view.isEditing());
}

// The template cells take the double click for the template dialog: a double click on the
// current template cell reaches the editor and opens no list, and one click opens the list
// once the double-click time has passed without a second click.
TEST(GridView, TemplateCellOpensItsListOnlyAfterASingleClick)
{
    PublishGrid grid;
    grid.view.takeDoubleClick(Template);
    QSignalSpy doubleClicks(&grid.view, &GridView::cellDoubleClicked);
    grid.view.setCurrentCell(4, Template);

    QTest::mouseDClick(grid.view.viewport(), Qt::LeftButton, {}, grid.cellCentre(4, Template));
    QCoreApplication::processEvents();
    ASSERT_EQ(doubleClicks.size(), 1);
    EXPECT_EQ(doubleClicks.at(0), (QList<QVariant>{4, int(Template)}));
    EXPECT_FALSE(grid.view.isEditing());

    // The double-click time at zero makes the wait end at the next pass of the event loop.
    QStyleHints *hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(0);
    grid.click(4, Template);
    QTRY_VERIFY_WITH_TIMEOUT(grid.view.isEditing(), 1000);
    hints->setMouseDoubleClickInterval(interval);
    QComboBox *combo = grid.openDropDown();
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->view()->isVisible());
    EXPECT_EQ(combo->itemText(0), QStringLiteral("$VALUE$"));
    combo->hidePopup();
}

// A cell too narrow for its text shows the whole text as its tooltip; a column sized to its
// content shows all of it, so no tooltip, and one pixel less cuts it. A text of two lines is
// cut in any width. The arrow of the current pick-list cell takes room from its text. A
// refused cell that is cut shows the check's message and then its text.
TEST(GridView, CutCellsShowTheirWholeTextAsTooltip)
{
    PublishGrid grid;
    const QString topic = QStringLiteral("plant/hall <2>/line & more/temperature of the oven");
    grid.model.setCellText(1, Topic, topic);
    grid.model.setCellText(1, DataType, QStringLiteral("Int"));
    grid.model.setCellText(1, Dimension, QStringLiteral("1"));
    grid.model.setCellText(1, Position, QStringLiteral("0"));
    grid.model.setCellText(2, Mnemonic, QStringLiteral("first line\r\nsecond line"));
    grid.model.setCellText(3, DataType, QStringLiteral("StringStringString"));
    grid.view.setCurrentCell(5, Mnemonic);
    ASSERT_FALSE(grid.model.rowFailure(1)) << "row 1 passes the check";

    grid.view.resizeColumnToContents(Topic - 1);
    EXPECT_EQ(grid.toolTip(1, Topic), QString());
    grid.view.setColumnWidth(Topic - 1, grid.view.columnWidth(Topic - 1) - 1);
    EXPECT_EQ(grid.toolTip(1, Topic), topic);
    EXPECT_EQ(grid.toolTip(2, Topic), QString()) << "an empty cell";

    grid.view.setColumnWidth(Mnemonic - 1, 600);
    EXPECT_EQ(grid.toolTip(2, Mnemonic), QStringLiteral("first line\nsecond line"));

    grid.view.resizeColumnToContents(DataType - 1);
    EXPECT_EQ(grid.toolTip(3, DataType), QString());
    grid.view.setCurrentCell(3, DataType);
    EXPECT_EQ(grid.toolTip(3, DataType), QStringLiteral("StringStringString"));

    grid.model.setCellText(1, Dimension, QString());
    ASSERT_TRUE(grid.model.rowFailure(1));
    grid.view.setColumnWidth(Dimension - 1, 600);
    const QString message = grid.model.cellIndex(1, Dimension).data(Qt::ToolTipRole).toString();
    ASSERT_FALSE(message.isEmpty());
    EXPECT_EQ(grid.toolTip(1, Dimension), message) << "a refused cell that shows its text";
    grid.model.setCellText(1, Dimension, QStringLiteral("abcdefghijklmnopqrst"));
    grid.view.setColumnWidth(Dimension - 1, 30);
    const QString refused = grid.model.cellIndex(1, Dimension).data(Qt::ToolTipRole).toString();
    ASSERT_FALSE(refused.isEmpty());
    EXPECT_EQ(grid.toolTip(1, Dimension), refused + QStringLiteral("\nabcdefghijklmnopqrst"));
}

// The columns follow the width of the view until the user drags a border on the header; from
// then on the widths stay. Widths the program sets do not count as the user's, even while the
// mouse button is down elsewhere (an editor opened by a double click in the Project Check).
TEST(GridView, ColumnsFollowTheViewUntilABorderIsDragged)
{
    QWidget elsewhere;
    elsewhere.show();
    QTest::mousePress(&elsewhere, Qt::LeftButton);
    PublishGrid grid;
    QTest::mouseRelease(&elsewhere, Qt::LeftButton);
    const int fitted = grid.view.columnWidth(Topic - 1);
    grid.view.resize(1200, 300);
    const int wider = grid.view.columnWidth(Topic - 1);
    EXPECT_GT(wider, fitted);

    QHeaderView *header = grid.view.horizontalHeader();
    const int border = header->sectionViewportPosition(Topic - 1) + wider - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(border, y));
    QTest::mouseMove(header->viewport(), QPoint(border + 40, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(border + 40, y));
    const int dragged = grid.view.columnWidth(Topic - 1);
    ASSERT_EQ(dragged, wider + 40);
    grid.view.resize(900, 300);
    EXPECT_EQ(grid.view.columnWidth(Topic - 1), dragged);
}
