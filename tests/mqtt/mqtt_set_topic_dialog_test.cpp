#include "common/app_context.h"
#include "common/grid_table_model.h"
#include "common/ui/grid_view.h"
#include "mqtt/ui/mqtt_set_topic_dialog.h"
#include "mqtt/ui/topic_template_dialog.h"
#include "support/fake_message_sink.h"

// Qt
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

// standard
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace {

namespace Pub = MqttPublishColumn;
namespace Sub = MqttSubscribeColumn;

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One publish row as the document holds it: 15 attributes, hidden ones filled.
QByteArray publishRow(int row)
{
    return QStringLiteral("<row Topic=\"plant/p%1\" Retained=\"Y\" QoS=\"1\" DataType=\"Int\" "
                          "Dimension=\"2\" Position=\"%2\" IPAddress=\"10.0.0.%3\" "
                          "FormatHex=\"N\" InputTemplate=\"in%1\" "
                          "Template=\"{&quot;v&quot;:$VALUE$}&#13;&#10;end\" OnChange=\"Y\" "
                          "OnCMD=\"N\" OnTimer=\"Y\" Time=\"1000\" Mnemonic=\"P &amp; %1\"/>")
        .arg(row)
        .arg(row % 1440)
        .arg(row % 256)
        .toUtf8();
}

// One subscribe row: 13 attributes, hidden ones filled.
QByteArray subscribeRow(int row)
{
    return QStringLiteral("<row Topic=\"plant/s%1\" Retained=\"N\" QoS=\"2\" DataType=\"String\" "
                          "Dimension=\"10\" Position=\"$%2\" IPAddress=\"10.1.0.%3\" Port=\"502\" "
                          "EthType=\"UDP\" InputTemplate=\"x\" FormatHex=\"Y\" Template=\"\" "
                          "Mnemonic=\"S%1\"/>")
        .arg(row)
        .arg(row % 1000, 0, 16)
        .arg(row % 256)
        .toUtf8();
}

QByteArray topicDocument(int publishRows, int subscribeRows, const char *allowCrLf = "N")
{
    QByteArray bytes("<MQTT_Set_Topic>");
    bytes += publishRows ? QByteArray("<MQTT_Publish>") : QByteArray("<MQTT_Publish/>");
    for (int row = 1; row <= publishRows; ++row)
        bytes += publishRow(row);
    if (publishRows)
        bytes += "</MQTT_Publish>";
    bytes += subscribeRows ? QByteArray("<MQTT_Subscribe>") : QByteArray("<MQTT_Subscribe/>");
    for (int row = 1; row <= subscribeRows; ++row)
        bytes += subscribeRow(row);
    if (subscribeRows)
        bytes += "</MQTT_Subscribe>";
    bytes += QByteArray("<MQTT_Options><Option_Allow_CR_LF>") + allowCrLf +
             "</Option_Allow_CR_LF></MQTT_Options></MQTT_Set_Topic><!--SW_VERSION = 1.001-->";
    return bytes;
}

class MqttSetTopicDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_context.settings.projectFolder = m_folder.path();
        m_context.settings.documents.mqttSetTopic = path();
        m_context.messages = &m_messages;
        m_dialog = std::make_unique<TFMQTT_Set_Topic>(m_context);
        m_template = std::make_unique<TFTopicTemplate>(m_context);
        m_dialog->setTemplateDialog(m_template.get());
    }

    QString path() const { return m_folder.filePath(QStringLiteral("MQTT_Set_Topic.xml")); }
    GridTableModel &publish() { return *m_dialog->model(0); }
    GridTableModel &subscribe() { return *m_dialog->model(1); }
    void click(const char *button)
    {
        auto *widget = m_dialog->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_NE(widget, nullptr) << button;
        widget->click();
    }
    void showPage(int page) { m_dialog->pages()->setCurrentIndex(page); }

    QTemporaryDir m_folder;
    FakeMessageSink m_messages;
    AppContext m_context;
    std::unique_ptr<TFMQTT_Set_Topic> m_dialog;
    std::unique_ptr<TFTopicTemplate> m_template;
};

// Without a document the dialog shows two empty tables of 1024 numbered rows, the publish
// page first, with the hidden columns hidden and the headers and hints of the string table.
TEST_F(MqttSetTopicDialog, OpensOnEmptyTablesWithoutADocument)
{
    ASSERT_TRUE(m_dialog->FormShow());

    EXPECT_EQ(m_dialog->activePage(), 0);
    EXPECT_EQ(publish().rowCount(), 1024);
    EXPECT_EQ(subscribe().headerData(1023, Qt::Vertical).toString(), QStringLiteral("1024"));
    EXPECT_EQ(publish().table(), MqttTopicDocument::publishLayout().emptyTable());
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Set MQTT Topics"));
    EXPECT_EQ(m_dialog->size(), QSize(1100, 337));
    EXPECT_EQ(publish().headerData(Pub::FormatHex - 1, Qt::Horizontal).toString(),
              QStringLiteral("Hex"));
    EXPECT_EQ(publish().headerData(Pub::Time - 1, Qt::Horizontal, Qt::ToolTipRole).toString(),
              QStringLiteral("Insert then Timer in milliseconds between two Publish"));
    EXPECT_TRUE(m_dialog->grid(0)->isColumnHidden(Pub::IPAddress - 1));
    EXPECT_TRUE(m_dialog->grid(1)->isColumnHidden(Sub::Retained - 1));
    EXPECT_FALSE(m_dialog->grid(1)->isColumnHidden(Sub::Template - 1));
    EXPECT_EQ(m_dialog->grid(0)->rowNumberHeader(), QStringLiteral("N"));
    EXPECT_EQ(m_dialog->findChild<QPushButton *>(QStringLiteral("Btn_PasteRow"))->toolTip(),
              QStringLiteral("Paste the Copied Fields in the Selected Row"));
    EXPECT_EQ(m_dialog->CB_Allow_CR_LF()->text(), QStringLiteral("Allow CR and LF in Template"));
}

// Load then OK without a change gives the loaded bytes back: an empty document and one with
// 2 x 1024 full rows whose hidden columns are filled.
TEST_F(MqttSetTopicDialog, LoadThenOkKeepsTheBytes)
{
    for (const QByteArray &document : {topicDocument(0, 0), topicDocument(1024, 1024, "Y")}) {
        writeBytes(path(), document);
        ASSERT_TRUE(m_dialog->FormShow());
        m_dialog->Btn_OKClick();
        EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.texts().join(u'|').toStdString();
        EXPECT_TRUE(readBytes(path()) == document);
        m_dialog->setResult(0);
    }
}

// A damaged document is reported by name and the dialog does not open on half its rows.
TEST_F(MqttSetTopicDialog, DamagedDocumentIsReportedAndNotShown)
{
    QByteArray document = topicDocument(3, 0);
    document.replace("<row Topic=\"plant/p3\" Retained=\"Y\" ", "<row Topic=\"plant/p3\" ");
    writeBytes(path(), document);

    EXPECT_FALSE(m_dialog->FormShow());

    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown.at(0).kind, FakeMessageSink::Kind::Error);
    EXPECT_TRUE(m_messages.shown.at(0).text.contains(QStringLiteral("MQTT_Set_Topic.xml")));
    EXPECT_TRUE(m_messages.shown.at(0).text.contains(QStringLiteral("Retained")));
    EXPECT_EQ(publish().table().cell(1, Pub::Topic), QString());
}

// The check's first failure is shown in one error box, nothing is written and the dialog stays
// open on the failing cell; the cell was marked while the user typed.
TEST_F(MqttSetTopicDialog, CheckFailureKeepsTheDialogOpen)
{
    ASSERT_TRUE(m_dialog->FormShow());
    m_dialog->show();
    showPage(1);
    m_dialog->grid(1)->setCurrentCell(1, Sub::Topic);
    QTest::keyClick(m_dialog->grid(1), Qt::Key_X);
    auto *editor = m_dialog->grid(1)->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over in a queued call.
    QCoreApplication::processEvents();
    m_dialog->hide();
    ASSERT_EQ(subscribe().table().cell(1, Sub::Topic), QStringLiteral("x"));
    EXPECT_EQ(subscribe().cellIndex(1, Sub::DataType).data(Qt::ToolTipRole).toString(),
              QStringLiteral("Error row 1!! [MQTT Subscribe] Data Type must be selected"));

    m_dialog->Btn_OKClick();

    EXPECT_EQ(
        m_messages.texts(),
        QStringList{QStringLiteral("Error row 1!! [MQTT Subscribe] Data Type must be selected")});
    EXPECT_EQ(m_messages.shown.at(0).kind, FakeMessageSink::Kind::Error);
    EXPECT_NE(m_dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(m_dialog->activePage(), 1);
    EXPECT_EQ(m_dialog->grid(1)->currentGridColumn(), int(Sub::DataType));
}

struct ValidRows
{
    static void publish(GridTableModel &model, int row, const QString &topic)
    {
        model.editRows(row, row, [&](GridTable &table) {
            table.setCell(row, Pub::Topic, topic);
            table.setCell(row, Pub::DataType, QStringLiteral("Int"));
            table.setCell(row, Pub::Dimension, QStringLiteral("1"));
            table.setCell(row, Pub::Position, QStringLiteral("0"));
        });
    }
};

// Rows after the first blank topic would vanish on saving: the dialog asks first, naming the
// first row that would be lost. No keeps the dialog open without writing; Yes saves the rows
// before the gap.
TEST_F(MqttSetTopicDialog, AsksBeforeDroppingRowsAfterAGap)
{
    ASSERT_TRUE(m_dialog->FormShow());
    for (int row : {1, 2, 3, 5})
        ValidRows::publish(publish(), row, QStringLiteral("t%1").arg(row));
    // Check boxes alone after the gap do not count as data.
    publish().setCellText(7, Pub::OnChange, QStringLiteral("Y"));

    m_dialog->Btn_OKClick();
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown.at(0).kind, FakeMessageSink::Kind::Question);
    EXPECT_EQ(m_messages.shown.at(0).text,
              QStringLiteral("Row 5 of MQTT Publish holds data, but row 4 has an empty Topic: rows "
                             "from 4 on are not saved. Save without them?"));
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_NE(m_dialog->result(), QDialog::Accepted);

    m_messages.answers = {true};
    m_dialog->Btn_OKClick();
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    const Result<MqttTopicDocument> saved = MqttTopicDocument::load(path());
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(MqttTopicDocument::publishLayout().usedRows(saved->publish), 3);
    EXPECT_EQ(saved->publish.cell(5, Pub::Topic), QString());
}

// A document from outside can hold subscribe rows after a blank topic. OK on the publish page
// asks about them too, naming the subscribe table: No writes nothing, Yes saves the publish
// rows and leaves those subscribe rows out.
TEST_F(MqttSetTopicDialog, AsksAboutRowsOfTheOtherTable)
{
    QByteArray bytes = topicDocument(2, 3);
    bytes.replace("Topic=\"plant/s2\"", "Topic=\"  \"");
    writeBytes(path(), bytes);
    ASSERT_TRUE(m_dialog->FormShow());
    ValidRows::publish(publish(), 3, QStringLiteral("new"));

    m_dialog->Btn_OKClick();

    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown.at(0).kind, FakeMessageSink::Kind::Question);
    EXPECT_EQ(m_messages.shown.at(0).text,
              QStringLiteral("Row 2 of MQTT Subscribe holds data, but row 2 has an empty Topic: "
                             "rows from 2 on are not saved. Save without them?"));
    EXPECT_EQ(m_dialog->activePage(), 1);
    EXPECT_EQ(readBytes(path()), bytes);
    EXPECT_NE(m_dialog->result(), QDialog::Accepted);

    m_messages.answers = {true};
    m_dialog->Btn_OKClick();
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    const Result<MqttTopicDocument> saved = MqttTopicDocument::load(path());
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    EXPECT_EQ(MqttTopicDocument::publishLayout().usedRows(saved->publish), 3);
    EXPECT_EQ(MqttTopicDocument::subscribeLayout().usedRows(saved->subscribe), 1);
    EXPECT_EQ(saved->subscribe.cell(3, Sub::Topic), QString());
}

// A failed write is reported and the dialog stays open.
TEST_F(MqttSetTopicDialog, FailedSaveKeepsTheDialogOpen)
{
    m_context.settings.documents.mqttSetTopic =
        m_folder.filePath(QStringLiteral("missing/MQTT_Set_Topic.xml"));
    ASSERT_TRUE(m_dialog->FormShow());

    m_dialog->Btn_OKClick();

    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown.at(0).kind, FakeMessageSink::Kind::Error);
    EXPECT_NE(m_dialog->result(), QDialog::Accepted);
}

// Cancel discards every edit once the question is answered Yes: the file stays as it was and
// the next showing reloads it.
TEST_F(MqttSetTopicDialog, CancelLeavesEverythingUnchanged)
{
    const QByteArray document = topicDocument(2, 1);
    writeBytes(path(), document);
    ASSERT_TRUE(m_dialog->FormShow());
    publish().setCellText(1, Pub::Topic, QStringLiteral("changed"));
    m_dialog->CB_Allow_CR_LF()->setChecked(true);

    m_messages.answers = {true};
    click("Btn_Cancel");
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Discard your changes?")});
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    ASSERT_TRUE(m_dialog->FormShow());

    EXPECT_EQ(readBytes(path()), document);
    EXPECT_EQ(publish().table().cell(1, Pub::Topic), QStringLiteral("plant/p1"));
    EXPECT_FALSE(m_dialog->CB_Allow_CR_LF()->isChecked());
}

// The option reads checked only for the exact text "Y"; without a document the check box keeps
// its state.
TEST_F(MqttSetTopicDialog, AllowCrLfOption)
{
    writeBytes(path(), topicDocument(0, 0, "y"));
    m_dialog->CB_Allow_CR_LF()->setChecked(true);
    ASSERT_TRUE(m_dialog->FormShow());
    EXPECT_FALSE(m_dialog->CB_Allow_CR_LF()->isChecked());

    QFile::remove(path());
    m_dialog->CB_Allow_CR_LF()->setChecked(true);
    ASSERT_TRUE(m_dialog->FormShow());
    EXPECT_TRUE(m_dialog->CB_Allow_CR_LF()->isChecked());
}

// Delete asks with the row number; No leaves the table, Yes moves every row up by one and
// empties the last row.
TEST_F(MqttSetTopicDialog, DeleteRowOneOfATableWithItsLastRowUsed)
{
    ASSERT_TRUE(m_dialog->FormShow());
    ValidRows::publish(publish(), 1, QStringLiteral("first"));
    ValidRows::publish(publish(), 2, QStringLiteral("second"));
    ValidRows::publish(publish(), 1024, QStringLiteral("last"));
    const GridTable before = publish().table();
    m_dialog->grid(0)->setCurrentCell(1, Pub::Dimension);

    click("Btn_DelRow");
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("Are you sure to delete the Row number 1")});
    EXPECT_EQ(publish().table(), before);

    m_messages.answers = {true};
    click("Btn_DelRow");
    EXPECT_EQ(publish().table().cell(1, Pub::Topic), QStringLiteral("second"));
    EXPECT_EQ(publish().table().cell(1023, Pub::Topic), QStringLiteral("last"));
    EXPECT_EQ(publish().table().rowCells(1024), QStringList(15));
    EXPECT_EQ(subscribe().table(), MqttTopicDocument::subscribeLayout().emptyTable());
}

// Insert Row on a full table would lose the last row: it asks first, naming that row; No
// leaves the table, Yes moves rows 3 and after down and empties row 3. Only the table of the
// active page changes.
TEST_F(MqttSetTopicDialog, InsertAtRowThreeOfAFullTable)
{
    ASSERT_TRUE(m_dialog->FormShow());
    showPage(1);
    GridTable full = subscribe().table();
    for (int row = 1; row <= 1024; ++row)
        full.setCell(row, Sub::Topic, QStringLiteral("s%1").arg(row));
    subscribe().editRows(1, 1024, [&](GridTable &table) { table = full; });
    m_dialog->grid(1)->setCurrentCell(3, Sub::Topic);

    click("Btn_InsRow");
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("Row 1024 of MQTT Subscribe holds data and is lost when "
                                         "a row is inserted. Insert the row anyway?")});
    EXPECT_EQ(subscribe().table(), full);

    m_messages.answers = {true};
    click("Btn_InsRow");
    EXPECT_EQ(subscribe().table().cell(2, Sub::Topic), QStringLiteral("s2"));
    EXPECT_EQ(subscribe().table().rowCells(3), QStringList(13));
    EXPECT_EQ(subscribe().table().cell(4, Sub::Topic), QStringLiteral("s3"));
    EXPECT_EQ(subscribe().table().cell(1024, Sub::Topic), QStringLiteral("s1023"));
    EXPECT_EQ(publish().table(), MqttTopicDocument::publishLayout().emptyTable());

    // With the last row empty there is nothing to ask.
    m_messages.shown.clear();
    click("Btn_DelRow"); // answered No
    subscribe().setCellText(1024, Sub::Topic, QString());
    m_messages.shown.clear();
    click("Btn_InsRow");
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

// A row can be pasted only into the table it was copied from during the same showing; a used
// row asks before it is overwritten, a row with check boxes only does not.
TEST_F(MqttSetTopicDialog, PasteRules)
{
    ASSERT_TRUE(m_dialog->FormShow());
    ValidRows::publish(publish(), 1, QStringLiteral("source"));
    publish().setCellText(1, Pub::IPAddress, QStringLiteral("10.0.0.9"));
    ValidRows::publish(publish(), 2, QStringLiteral("used"));
    publish().setCellText(3, Pub::OnTimer, QStringLiteral("Y"));
    m_dialog->grid(0)->setCurrentCell(1, Pub::Topic);
    click("Btn_CopyRow");
    EXPECT_EQ(m_context.rowClipboard.size(), 15);

    // Across pages.
    showPage(1);
    m_dialog->grid(1)->setCurrentCell(1, Sub::Topic);
    click("Btn_PasteRow");
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("Error!!! Copy a valid row before Paste it")});

    // Over a used row: asked, No keeps it.
    showPage(0);
    m_messages.shown.clear();
    m_dialog->grid(0)->setCurrentCell(2, Pub::Topic);
    click("Btn_PasteRow");
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral(
                                      "Row Already used. Do you want to overwrite the values?")});
    EXPECT_EQ(publish().table().cell(2, Pub::Topic), QStringLiteral("used"));

    // Over a row holding check boxes only: no question, hidden cells travel too.
    m_messages.shown.clear();
    m_dialog->grid(0)->setCurrentCell(3, Pub::Topic);
    click("Btn_PasteRow");
    EXPECT_TRUE(m_messages.shown.isEmpty());
    EXPECT_EQ(publish().table().rowCells(3), publish().table().rowCells(1));

    // Across showings: Cancel, show again, paste.
    m_messages.answers = {true};
    click("Btn_Cancel");
    m_messages.shown.clear();
    ASSERT_TRUE(m_dialog->FormShow());
    m_dialog->grid(0)->setCurrentCell(4, Pub::Topic);
    click("Btn_PasteRow");
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("Error!!! Copy a valid row before Paste it")});
}

// The two grid options are read at each key press or double click: a change made while the
// dialog is open takes effect at once. Enter on the last visible column of the last row goes
// to column 1 of row 1; a double click on a data cell sizes nothing.
TEST_F(MqttSetTopicDialog, GridOptionsTakeEffectAtOnce)
{
    ASSERT_TRUE(m_dialog->FormShow());
    GridView *grid = m_dialog->grid(0);
    m_dialog->show();
    grid->setCurrentCell(1024, Pub::Mnemonic);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentGridRow(), 1024);

    m_context.settings.enableJumpFieldTables = true;
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentGridRow(), 1);
    EXPECT_EQ(grid->currentGridColumn(), int(Pub::Topic));

    m_context.settings.doubleClickAutoSize = true;
    publish().setCellText(1, Pub::Mnemonic, QString(80, QLatin1Char('w')));
    const int width = grid->columnWidth(Pub::Mnemonic - 1);
    grid->scrollTo(publish().cellIndex(1, Pub::Mnemonic));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                       grid->visualRect(publish().cellIndex(1, Pub::Mnemonic)).center());
    EXPECT_EQ(grid->columnWidth(Pub::Mnemonic - 1), width);
    m_dialog->hide();
}

// A double click on a template cell opens the template dialog on the cell's text; a template
// typed over two lines comes back with CR LF and is stored so. Cancel leaves the cell.
TEST_F(MqttSetTopicDialog, TemplateOverTwoLinesReachesTheDocumentWithCrLf)
{
    ASSERT_TRUE(m_dialog->FormShow());
    ValidRows::publish(publish(), 1, QStringLiteral("t"));
    GridView *grid = m_dialog->grid(0);
    m_dialog->show();
    grid->scrollTo(publish().cellIndex(1, Pub::Template));
    const QPoint cell = grid->visualRect(publish().cellIndex(1, Pub::Template)).center();

    QString shownTitle;
    QTimer::singleShot(0, [&] {
        shownTitle = m_template->windowTitle();
        QTest::keyClicks(m_template->editor(), QStringLiteral("{\"v\":$VALUE$"));
        QTest::keyClick(m_template->editor(), Qt::Key_Return);
        QTest::keyClicks(m_template->editor(), QStringLiteral("}"));
        m_template->findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
    });
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);

    EXPECT_EQ(shownTitle, QStringLiteral("Set Template"));
    EXPECT_EQ(m_template->keywords()->rowCount(), 1);
    EXPECT_EQ(publish().table().cell(1, Pub::Template), QStringLiteral("{\"v\":$VALUE$\r\n}"));
    EXPECT_FALSE(grid->isEditing());

    m_messages.answers = {true};
    QTimer::singleShot(0, [&] {
        QTest::keyClicks(m_template->editor(), QStringLiteral("more"));
        m_template->findChild<QPushButton *>(QStringLiteral("Btn_Cancel"))->click();
    });
    m_dialog->Show_Form_Topic(0, 1, Pub::Template);
    EXPECT_EQ(publish().table().cell(1, Pub::Template), QStringLiteral("{\"v\":$VALUE$\r\n}"));

    m_dialog->Btn_OKClick();
    m_dialog->hide();
    EXPECT_TRUE(readBytes(path()).contains("Template=\"{&quot;v&quot;:$VALUE$&#13;&#10;}\""));
}

// The check box beside the tables is an edit as well: ticking it asks before Cancel drops it,
// ticking it back to its loaded state does not.
TEST_F(MqttSetTopicDialog, CheckBoxAloneCountsAsAnEdit)
{
    writeBytes(path(), topicDocument(1, 0));
    ASSERT_TRUE(m_dialog->FormShow());
    m_dialog->show();
    m_dialog->CB_Allow_CR_LF()->setChecked(true);

    click("Btn_Cancel");
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Discard your changes?")});
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(m_dialog->CB_Allow_CR_LF()->isChecked());

    m_dialog->CB_Allow_CR_LF()->setChecked(false);
    click("Btn_Cancel");
    EXPECT_EQ(m_messages.shown.size(), 1);
    EXPECT_FALSE(m_dialog->isVisible());
}

// The template dialog: the keyword list cannot be edited, a double click on a keyword puts it
// into the text at the cursor, and Cancel, Escape or the close icon ask before they drop an
// edited text (No keeps it), but close at once when the text is as shown.
TEST_F(MqttSetTopicDialog, TemplateKeywordsInsertAtTheCursorAndEditsAreKeptUntilConfirmed)
{
    const QString question = QStringLiteral("Discard your changes?");
    TFTopicTemplate &dialog = *m_template;
    const auto open = [&](const QString &text) {
        m_messages.shown.clear();
        dialog.TopicTemplate = 1;
        dialog.setTemplateText(text);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    };
    QTableWidget *keywords = dialog.keywords();
    QPlainTextEdit *editor = dialog.editor();

    open(QStringLiteral("{\"v\":}"));
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(5);
    editor->setTextCursor(cursor);
    const QRect keyword = keywords->visualItemRect(keywords->item(0, 0));
    // A real double click: the first click, then the double click.
    QTest::mouseClick(keywords->viewport(), Qt::LeftButton, {}, keyword.center());
    QTest::mouseDClick(keywords->viewport(), Qt::LeftButton, {}, keyword.center());
    EXPECT_TRUE(keywords->findChildren<QLineEdit *>().isEmpty()); // no cell editor opened
    EXPECT_EQ(keywords->item(0, 0)->text(), QStringLiteral("$VALUE$"));
    EXPECT_EQ(dialog.templateText(), QStringLiteral("{\"v\":$VALUE$}"));
    EXPECT_EQ(editor->textCursor().position(), 12);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    for (int column = 0; column < keywords->columnCount(); ++column)
        EXPECT_FALSE(keywords->item(0, column)->flags() & Qt::ItemIsEditable) << column;
    dialog.hide();

    const std::pair<const char *, std::function<void()>> ways[] = {
        {"Cancel", [&] { dialog.findChild<QPushButton *>(QStringLiteral("Btn_Cancel"))->click(); }},
        {"Escape", [&] { QTest::keyClick(editor, Qt::Key_Escape); }},
        {"CloseIcon", [&] { dialog.close(); }},
    };
    for (const auto &[name, leave] : ways) {
        SCOPED_TRACE(name);
        open(QStringLiteral("a"));
        leave();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(m_messages.shown.isEmpty());

        open(QStringLiteral("a"));
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, QStringLiteral("b"));
        leave();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(m_messages.texts(), QStringList{question});
        EXPECT_EQ(dialog.templateText(), QStringLiteral("ab"));
        m_messages.answers = {true};
        leave();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

// An enlarged editor gives the room to its grids, whose text columns take it. Set
// DIZ_SCREENSHOT_DIR to keep a picture of the enlarged editor with a drop-down cell current.
TEST_F(MqttSetTopicDialog, EnlargedEditorWidensItsGrids)
{
    writeBytes(path(), topicDocument(3, 0));
    ASSERT_TRUE(m_dialog->FormShow());
    m_dialog->show();
    QCoreApplication::processEvents();
    GridView *grid = m_dialog->grid(0);
    const int viewWidth = grid->viewport()->width();
    const int topicWidth = grid->columnWidth(Pub::Topic - 1);

    m_dialog->resize(m_dialog->size() + QSize(300, 200));
    QCoreApplication::processEvents();

    EXPECT_EQ(grid->viewport()->width(), viewWidth + 300);
    const int widened = grid->columnWidth(Pub::Topic - 1);
    EXPECT_GT(widened, topicWidth);
    grid->setFocus();
    grid->setCurrentCell(2, Pub::DataType);
    if (const QByteArray folder = qgetenv("DIZ_SCREENSHOT_DIR"); !folder.isEmpty()) {
        EXPECT_TRUE(m_dialog->grab().save(QString::fromLocal8Bit(folder) +
                                          QStringLiteral("/mqtt_set_topic_drop_down.png")));
    }
    m_dialog->hide();

    // The next showing reloads the tables into the grids of the enlarged editor.
    ASSERT_TRUE(m_dialog->FormShow());
    m_dialog->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->viewport()->width(), viewWidth + 300);
    EXPECT_EQ(grid->columnWidth(Pub::Topic - 1), widened);
    m_dialog->hide();
}

} // namespace
