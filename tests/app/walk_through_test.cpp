#include "canopen/ui/pdo_dialog.h"
#include "canopen/ui/sdo_client_dialog.h"
#include "canopen/ui/sdo_server_dialog.h"
#include "common/app_context.h"
#include "common/grid_table_model.h"
#include "image/image_compiler.h"
#include "mqtt/ui/mqtt_set_topic_dialog.h"
#include "project/project_folder.h"
#include "support/fake_message_sink.h"

// Qt
#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// standard
#include <gtest/gtest.h>

namespace {

// Types text into a cell as a user does: the first key opens the cell's editor, the rest goes
// into it, Enter hands the text over.
void typeCell(GridView *grid, int row, int column, const QString &text)
{
    grid->setCurrentCell(row, column);
    QTest::keyClicks(grid, text.left(1));
    ASSERT_TRUE(grid->isEditing()) << "column " << column;
    QWidget *editor = grid->viewport()->findChild<QLineEdit *>();
    if (!editor || !editor->isVisible())
        editor = grid->viewport()->findChild<QComboBox *>();
    if (auto *combo = qobject_cast<QComboBox *>(editor); combo && combo->isEditable())
        editor = combo->lineEdit();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over in a queued call and is deleted later.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void clickCell(GridView *grid, int row, int column)
{
    const QModelIndex index = grid->gridModel()->cellIndex(row, column);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

void pressOk(GridEditorDialog &dialog)
{
    dialog.findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
}

quint32 u32(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

quint16 u16(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

constexpr qsizetype kTableArea = 0x80000;
constexpr qsizetype kMqtt = 0xE000;

// The zero-terminated text at a device address of the table area.
QByteArray textAt(const QByteArray &bank2, quint32 address)
{
    return QByteArray(bank2.constData() + (address - kTableArea));
}

} // namespace

// A fresh project, one row typed into each table through the widgets of its editor (publish and
// subscribe topics, SDO server, SDO client and PDO), OK in each, then the compile: every row is
// found in bank2.bin where the table area puts it.
TEST(WalkThrough, RowsTypedInTheEditorsReachTheTableArea)
{
    QTemporaryDir workspace;
    ASSERT_TRUE(workspace.isValid());
    FakeMessageSink messages;
    AppContext context;
    context.messages = &messages;
    context.settings.projectsFolder = workspace.filePath(QStringLiteral("PROJECTS"));
    ASSERT_TRUE(QDir().mkpath(context.settings.projectsFolder));
    ASSERT_TRUE(createProjectFolder(context.settings.projectsFolder, QStringLiteral("Plant")).ok());
    openConfiguration(context.settings, QStringLiteral("Plant"));
    ASSERT_TRUE(context.settings.isConfigurationOpen());
    // The communication settings come from their own step; here a document of defaults with a
    // broker, so that the topic lists are laid out in full.
    {
        QFile parGen(context.settings.documents.parGen);
        ASSERT_TRUE(parGen.open(QIODevice::WriteOnly));
        parGen.write("<Par_Gen><MQTT_Server_URL>broker.local</MQTT_Server_URL></Par_Gen>"
                     "<!--SW_VERSION = 1.001-->");
    }

    {
        namespace Pub = MqttPublishColumn;
        namespace Sub = MqttSubscribeColumn;
        TFMQTT_Set_Topic topics(context);
        ASSERT_TRUE(topics.FormShow());
        topics.show();
        GridView *publish = topics.grid(0);
        typeCell(publish, 1, Pub::Topic, QStringLiteral("plant/temp"));
        typeCell(publish, 1, Pub::QoS, QStringLiteral("1"));
        typeCell(publish, 1, Pub::DataType, QStringLiteral("I"));
        typeCell(publish, 1, Pub::Dimension, QStringLiteral("2"));
        typeCell(publish, 1, Pub::Position, QStringLiteral("10"));
        clickCell(publish, 1, Pub::OnTimer);
        typeCell(publish, 1, Pub::Time, QStringLiteral("1000"));
        typeCell(publish, 1, Pub::Mnemonic, QStringLiteral("Temp"));
        topics.pages()->setCurrentIndex(1);
        GridView *subscribe = topics.grid(1);
        typeCell(subscribe, 1, Sub::Topic, QStringLiteral("plant/set"));
        typeCell(subscribe, 1, Sub::QoS, QStringLiteral("2"));
        typeCell(subscribe, 1, Sub::DataType, QStringLiteral("F"));
        typeCell(subscribe, 1, Sub::Dimension, QStringLiteral("4"));
        typeCell(subscribe, 1, Sub::Position, QStringLiteral("20"));
        typeCell(subscribe, 1, Sub::Template, QStringLiteral("$VALUE$"));
        ASSERT_EQ(topics.table(0).cell(1, Pub::DataType), QStringLiteral("Int"));
        ASSERT_EQ(topics.table(0).cell(1, Pub::OnTimer), QStringLiteral("Y"));
        ASSERT_EQ(topics.table(1).cell(1, Sub::DataType), QStringLiteral("Float"));
        pressOk(topics);
        EXPECT_EQ(topics.result(), QDialog::Accepted) << messages.texts().join(u'|').toStdString();
    }
    {
        TFSet_SDO_Server_Access server(context);
        ASSERT_TRUE(server.FormShow());
        server.show();
        int column = 1;
        for (const char *text : {"0x2000", "1", "2", "10", "11"})
            typeCell(server.grid(0), 1, column++, QString::fromLatin1(text));
        pressOk(server);
        EXPECT_EQ(server.result(), QDialog::Accepted) << messages.texts().join(u'|').toStdString();
    }
    {
        TFSet_SDO_Client_Access client(context);
        ASSERT_TRUE(client.FormShow());
        client.show();
        client.pages()->setCurrentIndex(1);
        GridView *write = client.grid(1);
        int column = 1;
        for (const char *text : {"5", "0x6000", "1", "1", "100"})
            typeCell(write, 1, column++, QString::fromLatin1(text));
        clickCell(write, 1, SdoClientWriteColumn::On_Change);
        typeCell(write, 1, SdoClientWriteColumn::Address_B1, QStringLiteral("30"));
        pressOk(client);
        EXPECT_EQ(client.result(), QDialog::Accepted) << messages.texts().join(u'|').toStdString();
    }
    {
        TFSet_PDO_Access pdo(context);
        ASSERT_TRUE(pdo.FormShow());
        pdo.show();
        pdo.pages()->setCurrentIndex(1);
        GridView *transmit = pdo.grid(1);
        int column = 1;
        for (const char *text : {"0x201", "2", "100", "101"})
            typeCell(transmit, 1, column++, QString::fromLatin1(text));
        typeCell(transmit, 1, PdoTransmitColumn::Send_Time, QStringLiteral("50"));
        pressOk(pdo);
        EXPECT_EQ(pdo.result(), QDialog::Accepted) << messages.texts().join(u'|').toStdString();
    }
    ASSERT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();

    ImageCompiler compiler;
    const Result<DeviceImages> images = compiler.Compile_Image(context.settings.documents);
    ASSERT_TRUE(images.ok()) << images.error().message.toStdString();
    const QByteArray &bank2 = images->bank2;
    ASSERT_GT(bank2.size(), kMqtt + 221);

    // SDO server read record 1 at 0x0000, then an empty record.
    EXPECT_EQ(bank2.mid(0x0000, 32), hex("00000000"
                                         "0020"
                                         "01"
                                         "00"
                                         "00000000"
                                         "0000000000000000"
                                         "0a00"
                                         "0b00"
                                         "0000"
                                         "0000"
                                         "02"
                                         "00"
                                         "0000"));
    EXPECT_EQ(bank2.mid(0x0020, 32), hex("000000000000000000000000"
                                         "ffffffffffffffffffffffffffffffff"
                                         "00000000"));
    // SDO client write record 1 at 0xA000: node 5, poll 100, sent on change too (3).
    EXPECT_EQ(bank2.mid(0xA000, 32), hex("00000000"
                                         "0060"
                                         "01"
                                         "05"
                                         "64000000"
                                         "0000000000000000"
                                         "1e00"
                                         "0000"
                                         "0000"
                                         "0000"
                                         "01"
                                         "03"
                                         "0000"));
    // PDO transmit record 1 at 0xD000: two data bytes, positions 3 to 8 zero.
    EXPECT_EQ(bank2.mid(0xD000, 32), hex("01020000"
                                         "0000"
                                         "00"
                                         "00"
                                         "32000000"
                                         "6400"
                                         "6500"
                                         "0000"
                                         "0000"
                                         "0000"
                                         "0000"
                                         "0000"
                                         "0000"
                                         "02"
                                         "01"
                                         "0000"));

    // The MQTT configuration at 0xE000: one subscribe and one publish topic.
    EXPECT_EQ(u32(bank2, kMqtt + 97), 1u);
    EXPECT_EQ(u32(bank2, kMqtt + 113), 1u);
    const quint32 topicList = u32(bank2, kMqtt + 101);
    EXPECT_EQ(textAt(bank2, u32(bank2, topicList - kTableArea)), QByteArray("plant/set"));
    const quint32 qosList = u32(bank2, kMqtt + 105);
    EXPECT_EQ(u32(bank2, qosList - kTableArea), 2u);
    const qsizetype subscribeRecord = u32(bank2, kMqtt + 109) - kTableArea;
    EXPECT_EQ(u32(bank2, subscribeRecord + 0), 20u);
    EXPECT_EQ(u32(bank2, subscribeRecord + 4), 4u);
    EXPECT_EQ(u32(bank2, subscribeRecord + 8), 2u); // FLOAT
    const qsizetype publishRecord = u32(bank2, kMqtt + 117) - kTableArea;
    EXPECT_EQ(textAt(bank2, u32(bank2, publishRecord + 4)), QByteArray("plant/temp"));
    EXPECT_EQ(textAt(bank2, u32(bank2, publishRecord + 0)), QByteArray("Temp"));
    EXPECT_EQ(bank2.at(publishRecord + 16), 0);     // not retained
    EXPECT_EQ(u32(bank2, publishRecord + 17), 1u);  // QoS
    EXPECT_EQ(u32(bank2, publishRecord + 33), 10u); // position
    EXPECT_EQ(u16(bank2, publishRecord + 37), 2u);  // length
    EXPECT_EQ(u16(bank2, publishRecord + 39), 1u);  // INT
    EXPECT_EQ(u32(bank2, publishRecord + 41), 1000u);
    EXPECT_EQ(u32(bank2, publishRecord + 45), 4u); // on timer only
}
