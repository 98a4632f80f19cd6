#include "common/grid_table_model.h"
#include "common/row_operations.h"
#include "lang/string_table.h"
#include "mqtt/mqtt_topic_check.h"
#include "mqtt/mqtt_topic_document.h"

// Qt
#include <QAbstractItemModelTester>
#include <QSignalSpy>

// standard
#include <gtest/gtest.h>

namespace {

using namespace MqttPublishColumn;

// A publish row that passes the check.
void setValidRow(GridTable &table, int row)
{
    table.setCell(row, Topic, QStringLiteral("t%1").arg(row));
    table.setCell(row, DataType, QStringLiteral("Int"));
    table.setCell(row, Dimension, QStringLiteral("2"));
    table.setCell(row, Position, QStringLiteral("10"));
}

struct PublishModel
{
    PublishModel(GridTable table = MqttTopicDocument::publishLayout().emptyTable())
        : model(std::move(table))
    {
        model.setCheck(MqttTopicDocument::publishLayout(), mqttTopicRowCheck(0), strings);
    }

    StringTable strings;
    GridTableModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

// The model shows data rows and columns only; the row numbers and the hidden columns come
// through as headers and ordinary columns, so a view can hide them without losing cells.
TEST(GridTableModel, MapsDataCellsHeadersAndKinds)
{
    PublishModel m;
    GridTableModel &model = m.model;
    model.setHeaders({QStringLiteral("Topic"), QStringLiteral("Retained")});
    model.setHints({QStringLiteral("Insert the MQTT Topic")});
    model.setPickItems(QoS, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});

    ASSERT_EQ(model.rowCount(), 1024);
    ASSERT_EQ(model.columnCount(), 15);
    EXPECT_EQ(model.headerData(1023, Qt::Vertical).toString(), QStringLiteral("1024"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Topic"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(),
              QStringLiteral("Insert the MQTT Topic"));
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.cellIndex(1, FormatHex).data(GridRole::Kind).toInt(), int(ColumnKind::Hidden));
    EXPECT_EQ(model.cellIndex(1, QoS).data(GridRole::PickItems).toStringList().size(), 3);

    EXPECT_TRUE(model.setData(model.cellIndex(5, IPAddress), QStringLiteral("10.0.0.1")));
    EXPECT_EQ(model.table().cell(5, IPAddress), QStringLiteral("10.0.0.1"));
}

// A check box holds "Y", "N" or nothing; it shows its state, not its text, and a cell never
// touched reads unchecked and stays empty.
TEST(GridTableModel, CheckBoxCellsHoldYesNoOrNothing)
{
    PublishModel m;
    GridTableModel &model = m.model;
    const QModelIndex retained = model.cellIndex(1, Retained);

    EXPECT_EQ(retained.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(retained.data(Qt::DisplayRole).isValid());
    EXPECT_EQ(model.table().cell(1, Retained), QString());
    EXPECT_TRUE(model.flags(retained) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(retained) & Qt::ItemIsEditable);

    model.setData(retained, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(model.table().cell(1, Retained), QStringLiteral("Y"));
    model.setData(retained, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(model.table().cell(1, Retained), QStringLiteral("N"));
    EXPECT_FALSE(model.setData(model.cellIndex(1, Topic), Qt::Checked, Qt::CheckStateRole));
}

// Every edit goes through one path that reports the rows before and after, and nothing is
// reported when the cells stay as they were.
TEST(GridTableModel, EditsReportRowsBeforeAndAfter)
{
    GridTable table = MqttTopicDocument::publishLayout().emptyTable();
    setValidRow(table, 1);
    setValidRow(table, 2);
    PublishModel m(table);
    GridTableModel &model = m.model;
    QSignalSpy edited(&model, &GridTableModel::rowsEdited);

    model.editRows(1, model.table().lastRow(), [](GridTable &grid) { Grid_Delete_Row(grid, 1); });

    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited.at(0).at(0).toInt(), 1);
    const auto before = edited.at(0).at(1).value<QList<QStringList>>();
    const auto after = edited.at(0).at(2).value<QList<QStringList>>();
    EXPECT_EQ(before.at(0).at(0), QStringLiteral("t1"));
    EXPECT_EQ(after.at(0).at(0), QStringLiteral("t2"));
    EXPECT_EQ(after.at(1).at(0), QString());

    EXPECT_FALSE(model.setCellText(1, Topic, QStringLiteral("t2")));
    EXPECT_FALSE(model.editRows(3, 9, [](GridTable &) {}));
    EXPECT_EQ(edited.size(), 1);
}

// The check's failures are data of the model: the failing cell carries the message, the
// other cells of the row none, and the marks follow every edit, including the rows that a
// blank key cell takes out of use and brings back.
TEST(GridTableModel, MarksTheCellTheCheckRefuses)
{
    GridTable table = MqttTopicDocument::publishLayout().emptyTable();
    for (int row = 1; row <= 3; ++row)
        setValidRow(table, row);
    table.setCell(3, Position, QStringLiteral("1440"));
    PublishModel m(table);
    GridTableModel &model = m.model;

    ASSERT_TRUE(model.rowFailure(3).has_value());
    EXPECT_EQ(model.failureColumn(3), int(Position));
    EXPECT_EQ(model.cellIndex(3, Position).data(GridRole::CheckMessage).toString(),
              QStringLiteral("Error row 3!! [MQTT Publish] Position must be beetween 0 and 1439"));
    EXPECT_EQ(model.cellIndex(3, Position).data(Qt::ToolTipRole),
              model.cellIndex(3, Position).data(GridRole::CheckMessage));
    EXPECT_EQ(model.cellIndex(3, Topic).data(GridRole::CheckMessage).toString(), QString());
    EXPECT_FALSE(model.cellIndex(3, Topic).data(Qt::ToolTipRole).isValid());

    // A blank topic in row 2 ends the table: row 3 is no longer checked.
    model.setCellText(2, Topic, QStringLiteral("  "));
    EXPECT_FALSE(model.rowFailure(3).has_value());
    model.setCellText(2, Topic, QStringLiteral("back"));
    EXPECT_EQ(model.failureColumn(3), int(Position));

    model.setCellText(3, Position, QStringLiteral("1439"));
    EXPECT_FALSE(model.rowFailure(3).has_value());
    model.setCellText(1, DataType, QString());
    EXPECT_EQ(model.failureColumn(1), int(DataType));
    model.setCellText(1, DataType, QStringLiteral("Float"));
    EXPECT_EQ(model.failureColumn(1), int(Dimension));
    model.setCellText(1, Template, QStringLiteral("$VALUE"));
    model.setCellText(1, Dimension, QStringLiteral("4"));
    EXPECT_EQ(model.failureColumn(1), int(Template));
    model.setCellText(1, Template, QStringLiteral("$VALUE$"));
    model.setCellText(1, OnTimer, QStringLiteral("Y"));
    EXPECT_EQ(model.failureColumn(1), int(Time));
}

// A load replaces every cell and the marks with it.
TEST(GridTableModel, SetTableStartsAgain)
{
    PublishModel m;
    GridTableModel &model = m.model;
    GridTable table = MqttTopicDocument::publishLayout().emptyTable();
    setValidRow(table, 1);
    table.setCell(1, DataType, QString());

    model.setTable(table);

    EXPECT_EQ(model.table(), table);
    EXPECT_EQ(model.failureColumn(1), int(DataType));
    model.setTable(MqttTopicDocument::publishLayout().emptyTable());
    EXPECT_FALSE(model.rowFailure(1).has_value());
}
