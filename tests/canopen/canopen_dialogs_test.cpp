#include "canopen/ui/pdo_dialog.h"
#include "canopen/ui/sdo_client_dialog.h"
#include "canopen/ui/sdo_server_dialog.h"
#include "common/app_context.h"
#include "common/grid_table_model.h"
#include "support/fake_message_sink.h"

// Qt
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// standard
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// The three CANopen table editors, each described by what a test needs to tell them apart.
enum class Editor
{
    SdoServer,
    SdoClient,
    Pdo
};

struct EditorFacts
{
    const char *fileName;
    QString DocumentPaths::*path;
    QString caption;
    QStringList tabs;
    QSize size;
    int rows;
    int columns[2]; // data columns of each table
    // One full row of each table as the document holds it, for row number n.
    std::function<QByteArray(int page, int row)> documentRow;
    const char *root;
    const char *sections[2];
};

QByteArray latin(const QString &text)
{
    return text.toUtf8();
}

const EditorFacts &facts(Editor editor)
{
    static const std::map<Editor, EditorFacts> all{
        {Editor::SdoServer,
         {"SDO_Server_CANopen.xml",
          &DocumentPaths::sdoServer,
          QStringLiteral("Set SDO Server Access"),
          {QStringLiteral("SDO in Read"), QStringLiteral("SDO in Write")},
          QSize(749, 337),
          500,
          {8, 8},
          [](int, int row) {
              return latin(QStringLiteral("<row Index=\"0x%1\" SubIndex=\"%2\" NByte=\"2\" "
                                          "Address_B1=\"%3\" Address_B2=\"%4\" Address_B3=\"\" "
                                          "Address_B4=\" 7\" Mnemonic=\"Obj &amp; %2\"/>")
                               .arg(0x2000 + row, 4, 16)
                               .arg(row % 256)
                               .arg(row % 1440)
                               .arg(row + 1));
          },
          "SDO_Server_CANopen",
          {"SDO_Read", "SDO_Write"}}},
        {Editor::SdoClient,
         {"SDO_Client_CANopen.xml",
          &DocumentPaths::sdoClient,
          QStringLiteral("Set SDO Client Access"),
          {QStringLiteral("SDO Read"), QStringLiteral("SDO Write")},
          QSize(798, 337),
          256,
          {10, 11},
          [](int page, int row) {
              return latin(QStringLiteral("<row Device_ID=\"%1\" Index=\"$%2\" SubIndex=\"1\" "
                                          "NByte=\"2\" Poll_Time=\"100\" %3Address_B1=\"%4\" "
                                          "Address_B2=\"5\" Address_B3=\"\" Address_B4=\"\" "
                                          "Mnemonic=\"R%1\"/>")
                               .arg(row % 127 + 1)
                               .arg(0x1000 + row, 0, 16)
                               .arg(page == 1 ? QStringLiteral("On_Change=\"\" ") : QString())
                               .arg(row));
          },
          "SDO_Client_CANopen",
          {"SDO_Read", "SDO_Write"}}},
        {Editor::Pdo,
         {"PDO_CANopen.xml",
          &DocumentPaths::pdo,
          QStringLiteral("Set PDO Access"),
          {QStringLiteral("Receive PDO"), QStringLiteral("Transmit PDO")},
          QSize(798, 337),
          30,
          {12, 13},
          [](int page, int row) {
              return latin(QStringLiteral("<row COB-ID=\"0x%1\" Dimension=\"8\" Address_B1=\"1\" "
                                          "Address_B2=\"2\" Address_B3=\"3\" Address_B4=\"4\" "
                                          "Address_B5=\"5\" Address_B6=\"6\" Address_B7=\"7\" "
                                          "Address_B8=\"1439\" %2Mnemonic=\"P%1\"/>")
                               .arg(0x180 + row, 0, 16)
                               .arg(page == 0
                                        ? QStringLiteral("TimeOut=\"0\" ")
                                        : QStringLiteral("Send_Time=\"100\" On_Change=\"Y\" ")));
          },
          "PDO_CANopen",
          {"Receive_PDO", "Transmit_PDO"}}},
    };
    return all.at(editor);
}

std::unique_ptr<GridEditorDialog> makeDialog(Editor editor, AppContext &context)
{
    switch (editor) {
    case Editor::SdoServer:
        return std::make_unique<TFSet_SDO_Server_Access>(context);
    case Editor::SdoClient:
        return std::make_unique<TFSet_SDO_Client_Access>(context);
    case Editor::Pdo:
        return std::make_unique<TFSet_PDO_Access>(context);
    }
    return nullptr;
}

QByteArray fullDocument(Editor editor)
{
    const EditorFacts &f = facts(editor);
    QByteArray bytes = QByteArray("<") + f.root + ">";
    for (int page = 0; page < 2; ++page) {
        bytes += QByteArray("<") + f.sections[page] + ">";
        for (int row = 1; row <= f.rows; ++row)
            bytes += f.documentRow(page, row);
        bytes += QByteArray("</") + f.sections[page] + ">";
    }
    return bytes + "</" + f.root + "><!--SW_VERSION = 1.001-->";
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class CanopenDialog : public ::testing::TestWithParam<Editor>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_context.settings.projectFolder = m_folder.path();
        m_context.settings.documents.*facts(GetParam()).path = path();
        m_context.messages = &m_messages;
        m_dialog = makeDialog(GetParam(), m_context);
    }
    QString path() const
    {
        return m_folder.filePath(QString::fromLatin1(facts(GetParam()).fileName));
    }
    void click(const char *button)
    {
        m_dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
    }

    QTemporaryDir m_folder;
    FakeMessageSink m_messages;
    AppContext m_context;
    std::unique_ptr<GridEditorDialog> m_dialog;
};

// Sizes, captions, tabs and row counts of each editor; both tables start empty and numbered.
TEST_P(CanopenDialog, ShowsItsTablesWithTheirTexts)
{
    const EditorFacts &f = facts(GetParam());
    ASSERT_TRUE(m_dialog->FormShow());

    EXPECT_EQ(m_dialog->windowTitle(), f.caption);
    EXPECT_EQ(m_dialog->size(), f.size);
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(m_dialog->pages()->tabText(page), f.tabs.at(page));
        EXPECT_EQ(m_dialog->model(page)->rowCount(), f.rows);
        EXPECT_EQ(m_dialog->model(page)->columnCount(), f.columns[page]);
        EXPECT_EQ(m_dialog->model(page)->headerData(f.rows - 1, Qt::Vertical).toString(),
                  QString::number(f.rows));
        EXPECT_EQ(m_dialog->grid(page)->rowNumberHeader(), QStringLiteral("N"));
    }
    EXPECT_EQ(m_dialog->findChild<QPushButton *>(QStringLiteral("Btn_DelRow"))->text(),
              QStringLiteral("Delete Row"));
}

// Load then OK without a change writes back the loaded bytes, for full tables.
TEST_P(CanopenDialog, LoadThenOkKeepsTheBytesOfFullTables)
{
    const QByteArray document = fullDocument(GetParam());
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(document);
    file.close();

    ASSERT_TRUE(m_dialog->FormShow());
    ASSERT_FALSE(m_dialog->model(1)->table().cell(facts(GetParam()).rows, 1).isEmpty());
    m_dialog->Btn_OKClick();

    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.texts().join(u'|').toStdString();
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(readBytes(path()) == document);
}

// A damaged document is reported by name and not shown.
TEST_P(CanopenDialog, DamagedDocumentIsReported)
{
    QByteArray document = fullDocument(GetParam());
    document.replace(" Mnemonic=", " Other=");
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(document);
    file.close();

    EXPECT_FALSE(m_dialog->FormShow());
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(
        m_messages.shown.at(0).text.contains(QString::fromLatin1(facts(GetParam()).fileName)));
    EXPECT_EQ(m_dialog->model(0)->table().cell(1, 1), QString());
}

// A click on the number of row 7 selects row 7 of the table clicked, on both pages.
TEST_P(CanopenDialog, RowNumberSevenSelectsRowSeven)
{
    ASSERT_TRUE(m_dialog->FormShow());
    m_dialog->show();
    for (int page = 0; page < 2; ++page) {
        m_dialog->pages()->setCurrentIndex(page);
        QHeaderView *numbers = m_dialog->grid(page)->verticalHeader();
        QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                          QPoint(numbers->width() / 2, numbers->sectionViewportPosition(6) +
                                                           numbers->sectionSize(6) / 2));
        EXPECT_EQ(m_dialog->grid(page)->currentGridRow(), 7) << "page " << page;
        EXPECT_TRUE(m_dialog->grid(page)->selectionModel()->isRowSelected(6, QModelIndex()));
    }
    m_dialog->hide();
}

// Delete asks with the editor's own text and the row number; Yes moves the rows below up.
TEST_P(CanopenDialog, DeleteConfirmation)
{
    ASSERT_TRUE(m_dialog->FormShow());
    m_dialog->pages()->setCurrentIndex(1);
    GridTableModel &model = *m_dialog->model(1);
    model.setCellText(7, 1, QStringLiteral("seven"));
    model.setCellText(8, 1, QStringLiteral("eight"));
    m_dialog->grid(1)->setCurrentCell(7, 2);

    click("Btn_DelRow");
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("Are you sure to delete the Row number 7")});
    EXPECT_EQ(model.table().cell(7, 1), QStringLiteral("seven"));
    m_messages.answers = {true};
    click("Btn_DelRow");
    EXPECT_EQ(model.table().cell(7, 1), QStringLiteral("eight"));
}

// An error in the first table is reported before one in the second, whatever page is active.
TEST_P(CanopenDialog, FirstTableErrorsComeFirst)
{
    ASSERT_TRUE(m_dialog->FormShow());
    m_dialog->model(0)->setCellText(1, 1, QStringLiteral("bad"));
    m_dialog->model(1)->setCellText(1, 1, QStringLiteral("bad"));
    m_dialog->pages()->setCurrentIndex(1);

    m_dialog->Btn_OKClick();

    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.shown.at(0).text.startsWith(QStringLiteral("Error row 1!! [")));
    const char *firstTable[] = {"[SDO in Read]", "[SDO Read]", "[Receive PDO]"};
    EXPECT_TRUE(
        m_messages.shown.at(0).text.contains(QString::fromLatin1(firstTable[int(GetParam())])));
    EXPECT_EQ(m_dialog->activePage(), 0);
    EXPECT_FALSE(QFile::exists(path()));
}

INSTANTIATE_TEST_SUITE_P(Editors, CanopenDialog,
                         ::testing::Values(Editor::SdoServer, Editor::SdoClient, Editor::Pdo),
                         [](const auto &info) {
                             switch (info.param) {
                             case Editor::SdoServer:
                                 return std::string("SdoServer");
                             case Editor::SdoClient:
                                 return std::string("SdoClient");
                             case Editor::Pdo:
                                 return std::string("Pdo");
                             }
                             return std::string();
                         });

// One row of one table, cells given as "column=text" pairs, and what OK says about it: the
// exact message, or nothing when the row passes and the document is saved.
struct RuleCase
{
    const char *name;
    Editor editor;
    int page;
    std::initializer_list<std::pair<int, const char *>> cells;
    const char *message;
};

// SDO server columns: Index, SubIndex, NByte, Address_B1..B4, Mnemonic.
// SDO client read: Device_ID, Index, SubIndex, NByte, Poll_Time, Address_B1..B4, Mnemonic;
// write: the same with On_Change (6) before the addresses.
// PDO: COB-ID, Dimension, Address_B1..B8, TimeOut or Send_Time (11), On_Change (12).
const RuleCase kRuleCases[] = {
    {"ServerIndexHex", Editor::SdoServer, 0, {{1, "0x2000"}, {2, "0"}, {3, "1"}, {4, "1439"}}, ""},
    {"ServerIndexDollarWithBlanks",
     Editor::SdoServer,
     0,
     {{1, "  $5FFF"}, {2, "$FF"}, {3, "1"}, {4, "0"}},
     ""},
    {"ServerIndexDecimal8192",
     Editor::SdoServer,
     0,
     {{1, "8192"}, {2, "0"}, {3, "1"}, {4, "0"}},
     ""},
    {"ServerIndexDecimal2000",
     Editor::SdoServer,
     0,
     {{1, "2000"}, {2, "0"}, {3, "1"}, {4, "0"}},
     "Error row 1!! [SDO in Read] Index must be between 0x2000 and 0x5FFF"},
    {"ServerWriteIndex6000",
     Editor::SdoServer,
     1,
     {{1, "0x6000"}, {2, "0"}, {3, "1"}, {4, "0"}},
     "Error row 1!! [SDO in Write] Index must be between 0x2000 and 0x5FFF"},
    {"ServerAddress1440",
     Editor::SdoServer,
     0,
     {{1, "0x2000"}, {2, "0"}, {3, "1"}, {4, "1440"}},
     "Error row 1!! [SDO in Read] Address Byte1 must be between 0 and 1439"},
    {"ServerTwoBytesEmptyB2",
     Editor::SdoServer,
     1,
     {{1, "0x2000"}, {2, "0"}, {3, "2"}, {4, "0"}, {6, "x"}},
     "Error row 1!! [SDO in Write] Address Byte2 must be between 0 and 1439"},
    {"ServerNByte3",
     Editor::SdoServer,
     0,
     {{1, "0x2000"}, {2, "0"}, {3, "3"}, {4, "0"}},
     "Error row 1!! [SDO in Read] N Byte must be 1 or 2 or 4"},
    {"ClientReadPoll0",
     Editor::SdoClient,
     0,
     {{1, "1"}, {2, "0x1000"}, {3, "0"}, {4, "1"}, {5, "0"}, {6, "0"}},
     "Error row 1!! [SDO Read] Poll Time must be between 1 and 100000000"},
    {"ClientWritePoll0",
     Editor::SdoClient,
     1,
     {{1, "127"}, {2, "0xFFFF"}, {3, "255"}, {4, "1"}, {5, "0"}, {7, "1439"}},
     ""},
    {"ClientDevice128",
     Editor::SdoClient,
     1,
     {{1, "128"}, {2, "0x1000"}, {3, "0"}, {4, "1"}, {5, "0"}, {7, "0"}},
     "Error row 1!! [SDO Write] Device ID must be between 1 and 127"},
    {"ClientIndex10000",
     Editor::SdoClient,
     0,
     {{1, "1"}, {2, "0x10000"}, {3, "0"}, {4, "1"}, {5, "1"}, {6, "0"}},
     "Error row 1!! [SDO Read] Index must be between 0x1000 and 0xFFFF"},
    {"ClientFourBytesEmptyB4",
     Editor::SdoClient,
     0,
     {{1, "1"}, {2, "0x1000"}, {3, "0"}, {4, "4"}, {5, "1"}, {6, "0"}, {7, "1"}, {8, "2"}},
     "Error row 1!! [SDO Read] Address Byte4 must be between 0 and 1439"},
    {"PdoCobId181", Editor::Pdo, 0, {{1, "0x181"}, {2, "1"}, {3, "0"}, {11, "0"}}, ""},
    {"PdoCobId800",
     Editor::Pdo,
     1,
     {{1, "0x800"}, {2, "1"}, {3, "0"}, {11, "0"}},
     "Error row 1!! [Transmit PDO] COB-ID must be between 0x000 and 0x7FF"},
    {"PdoDimension3ThreeAddresses",
     Editor::Pdo,
     0,
     {{1, "0x181"}, {2, "3"}, {3, "0"}, {4, "1"}, {5, "2"}, {11, "0"}},
     ""},
    {"PdoDimension3EmptyB3",
     Editor::Pdo,
     0,
     {{1, "0x181"}, {2, "3"}, {3, "0"}, {4, "1"}, {11, "0"}},
     "Error row 1!! [Receive PDO] Address Byte3 must be between 0 and 1439"},
    {"PdoTimeOut65536",
     Editor::Pdo,
     0,
     {{1, "0x181"}, {2, "1"}, {3, "0"}, {11, "65536"}},
     "Error row 1!! [Receive PDO] TimeOut must be between 0 and 65535"},
    {"PdoSendTimeLargest",
     Editor::Pdo,
     1,
     {{1, "0x201"}, {2, "1"}, {3, "0"}, {11, "100000000"}},
     ""},
    {"PdoSendTimeTooLarge",
     Editor::Pdo,
     1,
     {{1, "0x201"}, {2, "1"}, {3, "0"}, {11, "100000001"}},
     "Error row 1!! [Transmit PDO] Send Time must be between 0 and 100000000"},
};

class CanopenRule : public ::testing::TestWithParam<RuleCase>
{
};

// The case's row goes into row 1 of its table; OK shows the rule's exact message or saves.
TEST_P(CanopenRule, OkReportsTheRuleOrSaves)
{
    const RuleCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FakeMessageSink messages;
    AppContext context;
    context.messages = &messages;
    const QString path = folder.filePath(QStringLiteral("document.xml"));
    context.settings.documents.*facts(c.editor).path = path;
    std::unique_ptr<GridEditorDialog> dialog = makeDialog(c.editor, context);
    ASSERT_TRUE(dialog->FormShow());
    for (const auto &[column, text] : c.cells)
        dialog->model(c.page)->setCellText(1, column, QString::fromLatin1(text));
    const bool marked = dialog->model(c.page)->failureColumn(1) > 0;

    dialog->Btn_OKClick();

    if (*c.message == 0) {
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(marked);
        return;
    }
    EXPECT_EQ(messages.texts(), QStringList{QString::fromLatin1(c.message)});
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(marked) << "the refused cell is marked before OK";
    EXPECT_FALSE(QFile::exists(path));
}

INSTANTIATE_TEST_SUITE_P(Rules, CanopenRule, ::testing::ValuesIn(kRuleCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A write row whose "On Change" was never touched is saved with an empty On_Change.
TEST(CanopenOnChange, UntouchedCheckBoxIsSavedEmpty)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FakeMessageSink messages;
    AppContext context;
    context.messages = &messages;
    context.settings.documents.sdoClient =
        folder.filePath(QStringLiteral("SDO_Client_CANopen.xml"));
    TFSet_SDO_Client_Access dialog(context);
    ASSERT_TRUE(dialog.FormShow());
    for (const auto &[column, text] :
         {std::pair{1, "1"}, {2, "0x1000"}, {3, "0"}, {4, "1"}, {5, "0"}, {7, "3"}})
        dialog.model(1)->setCellText(1, column, QString::fromLatin1(text));

    dialog.Btn_OKClick();

    EXPECT_EQ(readBytes(context.settings.documents.sdoClient),
              QByteArray("<SDO_Client_CANopen><SDO_Read/><SDO_Write><row Device_ID=\"1\" "
                         "Index=\"0x1000\" SubIndex=\"0\" NByte=\"1\" Poll_Time=\"0\" "
                         "On_Change=\"\" Address_B1=\"3\" Address_B2=\"\" Address_B3=\"\" "
                         "Address_B4=\"\" Mnemonic=\"\"/></SDO_Write></SDO_Client_CANopen>"
                         "<!--SW_VERSION = 1.001-->"));
}

} // namespace
