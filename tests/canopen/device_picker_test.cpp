#include "base/atomic_file.h"
#include "canopen/device_library.h"
#include "canopen/device_links.h"
#include "canopen/ui/device_library_dialog.h"
#include "canopen/ui/device_picker_dialog.h"
#include "canopen/ui/pdo_dialog.h"
#include "canopen/ui/planned_bytes_view.h"
#include "canopen/ui/sdo_client_dialog.h"
#include "common/app_context.h"
#include "common/grid_table_model.h"
#include "common/ui/grid_edit_actions.h"
#include "common/workspace.h"
#include "support/fake_message_sink.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// standard
#include <gtest/gtest.h>

namespace {

const QString kSampleFile = QStringLiteral("python-canopen-sample.eds");

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A workspace with the configuration Plant and the python-canopen sample in its library.
class DevicePicking : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_workspace.isValid());
        setWorkspace(m_context.settings, m_workspace.path());
        createWorkspaceFolders(m_context.settings);
        ASSERT_TRUE(QDir(m_context.settings.projectsFolder).mkdir(QStringLiteral("Plant")));
        openConfiguration(m_context.settings, QStringLiteral("Plant"));
        m_context.messages = &m_messages;
        const auto added = addToLibrary(m_context.settings.libraryFolder,
                                        joinPath(QStringLiteral(DIZ_EDS_SAMPLES_DIR), kSampleFile));
        ASSERT_TRUE(std::holds_alternative<QString>(added));
    }
    QString linksFile() const { return deviceLinksPath(m_context.settings.projectFolder); }

    QTemporaryDir m_workspace;
    FakeMessageSink m_messages;
    AppContext m_context;
};

QStringList rowOf(const GridTable &table, int row)
{
    return table.rowCells(row);
}

// Three objects of the sample into SDO Read: each row gets the node ID, the object and its size,
// and the next free bytes of IN after those the table and the other documents use.
TEST_F(DevicePicking, ThreeObjectsBecomeSdoReadRows)
{
    TFSet_SDO_Client_Access dialog(m_context);
    // Byte 8 of IN is used by another document.
    dialog.setUsedBytesSource([](bool out) {
        UsedBytes used;
        if (!out)
            used.set(8);
        return used;
    });
    ASSERT_TRUE(dialog.FormShow());
    const QStringList first{"2", "0x2000", "0", "2", "100", "0", "1", "", "", "by hand"};
    dialog.model(0)->table();
    for (int column = 1; column <= first.size(); ++column)
        dialog.model(0)->setCellText(1, column, first.at(column - 1));

    const std::unique_ptr<DevicePickerDialog> picker = dialog.makeDevicePicker();
    ASSERT_TRUE(picker->setDevice(kSampleFile));
    picker->setNodeId(5);
    EXPECT_EQ(picker->firstPosition(), 2);
    for (const auto &[index, sub] : {std::pair{0x1000, 0}, {0x1001, 0}, {0x1017, 0}})
        ASSERT_TRUE(picker->pick(picker->valueItem(quint16(index), quint8(sub))));
    EXPECT_TRUE(picker->plannedText().contains(QStringLiteral("0x1017:00: 9–10")))
        << qPrintable(picker->plannedText());
    // The picture of IN: the bytes in use shaded, the rows' positions planned, no conflict.
    const PlannedBytesView *in = picker->areaView(false);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(picker->areaView(true), nullptr);
    EXPECT_EQ(in->planned(), (QList<int>{2, 3, 4, 5, 6, 9, 10}));
    EXPECT_TRUE(in->conflicts().isEmpty());
    EXPECT_EQ(in->cell(1).fill, PlannedBytesView::usedColour());
    EXPECT_EQ(in->cell(8).fill, PlannedBytesView::usedColour());
    EXPECT_EQ(in->cell(9).fill, PlannedBytesView::plannedColour());
    EXPECT_EQ(in->cell(11).fill, QColor(Qt::white));
    // The hover text names the row a planned byte is for.
    EXPECT_TRUE(
        in->byteText(10).startsWith(QStringLiteral("Byte 10: for a ticked row (0x1017:00)")))
        << qPrintable(in->byteText(10));
    EXPECT_TRUE(in->byteText(8).startsWith(QStringLiteral("Byte 8: in use\n")));
    ASSERT_TRUE(dialog.addPicks(picker->picks()));

    // The picture follows the first position and the ticks.
    picker->setFirstPosition(7);
    EXPECT_EQ(in->planned(), (QList<int>{9, 10, 11, 12, 13, 14, 15}));
    ASSERT_TRUE(picker->pick(picker->valueItem(0x1001, 0), false));
    EXPECT_EQ(in->planned(), (QList<int>{9, 10, 11, 12, 13, 14}));
    // A click on a byte of the picture starts the positions there.
    picker->show();
    auto *view = picker->findChild<PlannedBytesView *>(QStringLiteral("PB_In"));
    ASSERT_EQ(view, in);
    ASSERT_EQ(view->byteAt(view->pointOf(41)), 41);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->pointOf(41));
    EXPECT_EQ(picker->firstPosition(), 41);
    EXPECT_EQ(in->planned(), (QList<int>{41, 42, 43, 44, 45, 46}));

    const GridTable &read = dialog.table(0);
    EXPECT_EQ(rowOf(read, 1), first);
    EXPECT_EQ(rowOf(read, 2),
              (QStringList{"5", "0x1000", "0x00", "4", "1000", "2", "3", "4", "5", "Device type"}));
    EXPECT_EQ(rowOf(read, 3),
              (QStringList{"5", "0x1001", "0x00", "1", "1000", "6", "", "", "", "Error register"}));
    // 8 is taken: the two bytes of the heartbeat time go to 9 and 10.
    EXPECT_EQ(rowOf(read, 4), (QStringList{"5", "0x1017", "0x00", "2", "1000", "9", "10", "", "",
                                           "Producer heartbeat time"}));
    EXPECT_FALSE(read.holdsData(5));

    // One undo step takes the three rows back, redo brings them again.
    ASSERT_TRUE(dialog.editActions(0)->undo());
    EXPECT_FALSE(dialog.table(0).holdsData(2));
    ASSERT_TRUE(dialog.editActions(0)->redo());
    EXPECT_TRUE(dialog.table(0).holdsData(4));

    // OK saves the document and, beside it, each row's link to its device file.
    dialog.Btn_OKClick();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << qPrintable(m_messages.texts().join('\n'));
    const DeviceLinksFile links = readDeviceLinks(linksFile());
    EXPECT_TRUE(links.problems.isEmpty());
    ASSERT_EQ(links.links.size(), 3);
    EXPECT_EQ(links.links[2], (DeviceLink{LinkTable::SdoRead, 4, kSampleFile, 5, 0x1017, 0, 2,
                                          QStringLiteral("rw")}));
    EXPECT_FALSE(readBytes(m_context.settings.documents.sdoClient).contains("devices"));
}

// A transmit PDO of the device becomes a Receive PDO row with its COB-ID for the node ID and a
// position for each mapped byte; a receive PDO of the device a Transmit PDO row.
TEST_F(DevicePicking, PdosBecomeRowsWithCobIdAndDimension)
{
    TFSet_PDO_Access dialog(m_context);
    ASSERT_TRUE(dialog.FormShow());
    const std::unique_ptr<DevicePickerDialog> picker = dialog.makeDevicePicker();
    ASSERT_TRUE(picker->setDevice(kSampleFile));
    picker->setNodeId(5);
    // TPDO 2 maps 0x6041 (16 bits) and 0x6061 (8 bits), COB-ID $NODEID+640.
    ASSERT_TRUE(picker->pick(picker->pdoItem(EdsPdoDirection::Transmit, 2)));
    // RPDO 1 maps 0x6040 (16 bits), COB-ID $NODEID+512.
    ASSERT_TRUE(picker->pick(picker->pdoItem(EdsPdoDirection::Receive, 1)));
    // Each area's picture holds its table's bytes; the last ticked PDO's area is shown.
    ASSERT_TRUE(picker->areaView(false) && picker->areaView(true));
    EXPECT_EQ(picker->areaView(false)->planned(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(picker->areaView(true)->planned(), (QList<int>{0, 1}));
    EXPECT_EQ(picker->findChild<QTabWidget *>(QStringLiteral("TC_Areas"))->currentWidget(),
              picker->areaView(true));
    ASSERT_TRUE(dialog.addPicks(picker->picks()));

    EXPECT_EQ(rowOf(dialog.table(0), 1), (QStringList{"0x285", "3", "0", "1", "2", "", "", "", "",
                                                      "", "0", "python-canopen-sample.eds TPDO2"}));
    EXPECT_EQ(rowOf(dialog.table(1), 1).mid(0, 10),
              (QStringList{"0x205", "2", "0", "1", "", "", "", "", "", ""}));

    dialog.Btn_OKClick();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << qPrintable(m_messages.texts().join('\n'));
    const DeviceLinksFile links = readDeviceLinks(linksFile());
    ASSERT_EQ(links.links.size(), 2);
    EXPECT_EQ(links.links[0].cobId, 0x285u);
    EXPECT_EQ(links.links[0].dimension, 3);
    EXPECT_EQ(links.links[1].table, LinkTable::PdoTransmit);
}

// A planned byte that is in use already, or planned for two rows, is a conflict: crossed, in
// the conflict colour; the others keep the planned and used looks.
TEST(PlannedBytesPicture, ConflictsAreCrossed)
{
    PlannedBytesView view;
    UsedBytes used;
    used.set(5);
    used.set(9);
    view.setUsed(used);
    view.setPlanned({5, 6, 6, 7, 1439, 1440, -1}, {"A", "A", "B", "B", "C", "C", "C"});
    EXPECT_EQ(view.planned(), (QList<int>{5, 6, 7, 1439}));
    EXPECT_EQ(view.conflicts(), (QList<int>{5, 6}));
    EXPECT_TRUE(view.cell(5).crossed && view.cell(5).outlined);
    EXPECT_FALSE(view.cell(7).crossed);
    EXPECT_EQ(view.cell(7).fill, PlannedBytesView::plannedColour());
    EXPECT_FALSE(view.cell(9).crossed || view.cell(9).outlined);
    EXPECT_EQ(view.cell(9).fill, PlannedBytesView::usedColour());
    EXPECT_TRUE(view.byteText(6).startsWith(QStringLiteral("Byte 6: taken twice (A, B)")));
}

// Values the table cannot hold stay in the tree, greyed, with the reason as hover text.
TEST_F(DevicePicking, UnpickableObjectsSayWhy)
{
    DevicePickerDialog picker(DevicePickerDialog::Mode::SdoWrite, m_context.settings.libraryFolder,
                              m_messages, UsedBytes(), UsedBytes());
    ASSERT_TRUE(picker.setDevice(kSampleFile));
    const struct
    {
        int index;
        const char *reason;
    } cases[] = {
        {0x1000, "read-only (ro): an SDO Write row cannot write it"},
        {0x3040, "8 bytes: the table holds values of 1, 2 or 4 bytes"},
        {0x2000, "VISIBLE_STRING has no fixed size"},
    };
    for (const auto &c : cases) {
        QTreeWidgetItem *item = picker.valueItem(quint16(c.index), 0);
        ASSERT_NE(item, nullptr) << c.index;
        EXPECT_FALSE(item->flags() & Qt::ItemIsEnabled);
        EXPECT_TRUE(item->toolTip(1).contains(QString::fromLatin1(c.reason)))
            << qPrintable(item->toolTip(1));
        EXPECT_FALSE(picker.pick(item));
    }
    EXPECT_TRUE(picker.pick(picker.valueItem(0x1017, 0)));
    EXPECT_EQ(picker.picks().size(), 1);

    // The search finds by name and by index; the objects around stay hidden.
    picker.setSearch(QStringLiteral("heartbeat"));
    EXPECT_FALSE(picker.valueItem(0x1017, 0)->isHidden());
    EXPECT_TRUE(picker.valueItem(0x1000, 0)->isHidden());
    picker.setSearch(QStringLiteral("0x1018:02"));
    EXPECT_FALSE(picker.valueItem(0x1018, 2)->isHidden());
    EXPECT_TRUE(picker.valueItem(0x1018, 1)->isHidden());
}

// A damaged devices.xml is named in a warning and never keeps the table from opening; the
// next save writes it anew.
TEST_F(DevicePicking, DamagedDevicesXmlWarnsAndTheTableOpens)
{
    ASSERT_TRUE(writeFileAtomically(linksFile(), "<Devices><link").ok());
    TFSet_SDO_Client_Access dialog(m_context);
    ASSERT_TRUE(dialog.FormShow());
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown[0].kind, FakeMessageSink::Kind::Warning);
    EXPECT_TRUE(m_messages.shown[0].text.contains(QStringLiteral("devices.xml")));
    dialog.Btn_OKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const DeviceLinksFile links = readDeviceLinks(linksFile());
    EXPECT_TRUE(links.problems.isEmpty());
    EXPECT_TRUE(links.links.isEmpty());
}

TEST_F(DevicePicking, LibraryDialogAddsAsksAndRemoves)
{
    DeviceLibraryDialog library(m_context.settings.libraryFolder, m_messages);
    ASSERT_EQ(library.list()->topLevelItemCount(), 1);
    // The same file again: asked, and No keeps the library as it was.
    m_messages.answers = {false};
    EXPECT_FALSE(library.addFile(joinPath(QStringLiteral(DIZ_EDS_SAMPLES_DIR), kSampleFile)));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown[0].kind, FakeMessageSink::Kind::Question);

    // A file the reader cannot use is refused with its name.
    const QString bad = joinPath(m_workspace.path(), QStringLiteral("bad.eds"));
    ASSERT_TRUE(writeFileAtomically(bad, "no sections here").ok());
    EXPECT_FALSE(library.addFile(bad));
    EXPECT_EQ(m_messages.shown.last().kind, FakeMessageSink::Kind::Error);
    EXPECT_TRUE(m_messages.shown.last().text.contains(QStringLiteral("bad.eds")));
    EXPECT_EQ(library.list()->topLevelItemCount(), 1);

    const QString other = joinPath(QStringLiteral(DIZ_EDS_SAMPLES_DIR),
                                   QStringLiteral("CANopenNode-DS301_profile.eds"));
    ASSERT_TRUE(library.addFile(other));
    ASSERT_EQ(library.list()->topLevelItemCount(), 2);
    EXPECT_EQ(library.list()->currentItem()->text(2),
              QStringLiteral("CANopenNode-DS301_profile.eds"));
    EXPECT_EQ(library.list()->currentItem()->text(0), QStringLiteral("New Product"));

    m_messages.answers = {true};
    ASSERT_TRUE(library.removeSelected());
    EXPECT_EQ(library.list()->topLevelItemCount(), 1);
    EXPECT_EQ(listLibrary(m_context.settings.libraryFolder).size(), 1);
}

} // namespace
