// The Project Check window: the findings list with its severity filter and sorting, the map's
// byte cells, the free-run search, and a double click reaching the editor through the
// callback the main window supplies, after which the check runs again.

#include "check/ui/data_array_map_view.h"
#include "check/ui/project_check_window.h"
#include "lang/string_table.h"
#include "project/project_test_support.h"

// Qt
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// standard
#include <gtest/gtest.h>

using namespace project_test;

namespace {

class ProjectCheckWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Publish row 1 is refused (position 1440); publish rows 2 and 3 share a topic; the
        // subscribe rows 1 and 2 both store OUT bytes 10 and 11; the receive PDO of row 1 is
        // refused (COB-ID 0x900), an error of a document after the topics' warnings.
        Project project = emptyProject();
        publishRow(project, 1, QStringLiteral("a/x"), 1440);
        publishRow(project, 2, QStringLiteral("a/b"), 0);
        publishRow(project, 3, QStringLiteral("a/b"), 2);
        subscribeRow(project, 1, QStringLiteral("s/1"), 10, 2);
        subscribeRow(project, 2, QStringLiteral("s/2"), 10, 4);
        pdoRow(project.pdo.value->receive, 1, QStringLiteral("0x900"), {QStringLiteral("0")});
        ASSERT_TRUE(project.parGen.value->save(m_dir.filePath(QStringLiteral("ParGen.xml"))).ok());
        ASSERT_TRUE(
            project.topics.value->save(m_dir.filePath(QStringLiteral("MQTT_Set_Topic.xml"))).ok());
        ASSERT_TRUE(
            project.pdo.value->save(m_dir.filePath(QStringLiteral("PDO_CANopen.xml"))).ok());
        m_window =
            std::make_unique<ProjectCheckWindow>(m_strings, [this](const EditorPlace &place) {
                m_opened.append(place);
                // The editor mends what it was opened for: row 3 gets a topic of its own.
                Project mended = Project::load(m_dir.path());
                mended.topics.value->publish.setCell(3, MqttPublishColumn::Topic,
                                                     QStringLiteral("a/c"));
                ASSERT_TRUE(
                    mended.topics.value->save(m_dir.filePath(QStringLiteral("MQTT_Set_Topic.xml")))
                        .ok());
            });
        m_window->Check_Project(m_dir.path());
    }

    // The severities of the rows the view shows, top to bottom.
    QStringList shownSeverities() const { return shownColumn(FindingsModel::SeverityColumn); }

    // One column of the rows the view shows, top to bottom.
    QStringList shownColumn(int column) const
    {
        QStringList texts;
        const QAbstractItemModel *model = m_window->findingsView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, column).data().toString());
        return texts;
    }

    QTemporaryDir m_dir;
    StringTable m_strings;
    QList<EditorPlace> m_opened;
    std::unique_ptr<ProjectCheckWindow> m_window;
};

// Two errors and two warnings, each with its icon; unticking a severity hides its rows and
// the boxes count them.
TEST_F(ProjectCheckWindowTest, FilterBySeverity)
{
    ASSERT_EQ(shownSeverities(),
              QStringList({QStringLiteral("Error"), QStringLiteral("Error"),
                           QStringLiteral("Warning"), QStringLiteral("Warning")}));
    EXPECT_EQ(m_window->showErrors()->text(), QStringLiteral("Errors (2)"));
    EXPECT_EQ(m_window->showWarnings()->text(), QStringLiteral("Warnings (2)"));
    const QModelIndex first = m_window->findingsView()->model()->index(0, 0);
    EXPECT_FALSE(first.data(Qt::DecorationRole).isNull());

    m_window->showErrors()->setChecked(false);
    EXPECT_EQ(shownSeverities(),
              QStringList({QStringLiteral("Warning"), QStringLiteral("Warning")}));
    m_window->showWarnings()->setChecked(false);
    EXPECT_TRUE(shownSeverities().isEmpty());
}

// The list opens with the errors, which stop the compile, before the warnings, even when a
// warning's document comes first; within a severity document by document, row by row.
TEST_F(ProjectCheckWindowTest, ErrorsComeFirstThenDocumentAndRow)
{
    EXPECT_EQ(
        shownColumn(FindingsModel::DocumentColumn),
        QStringList({QStringLiteral("MQTT_Set_Topic.xml"), QStringLiteral("PDO_CANopen.xml"),
                     QStringLiteral("MQTT_Set_Topic.xml"), QStringLiteral("MQTT_Set_Topic.xml")}));
    EXPECT_EQ(
        shownColumn(FindingsModel::PlaceColumn),
        QStringList({QStringLiteral("MQTT Publish, row 1"), QStringLiteral("Receive PDO, row 1"),
                     QStringLiteral("MQTT Publish, row 3"),
                     QStringLiteral("MQTT Subscribe, row 2")}));
}

// A click on the severity header puts the warnings first when sorted descending; a click on
// the document header groups by document, errors first within each.
TEST_F(ProjectCheckWindowTest, SortsBySeverityOrDocument)
{
    m_window->findingsView()->sortByColumn(FindingsModel::SeverityColumn, Qt::DescendingOrder);

    EXPECT_EQ(shownSeverities(), QStringList({QStringLiteral("Warning"), QStringLiteral("Warning"),
                                              QStringLiteral("Error"), QStringLiteral("Error")}));

    m_window->findingsView()->sortByColumn(FindingsModel::DocumentColumn, Qt::AscendingOrder);

    EXPECT_EQ(shownSeverities(), QStringList({QStringLiteral("Error"), QStringLiteral("Warning"),
                                              QStringLiteral("Warning"), QStringLiteral("Error")}));
    EXPECT_EQ(shownColumn(FindingsModel::DocumentColumn).last(), QStringLiteral("PDO_CANopen.xml"));
}

// A double click on the duplicate-topic warning opens the topic editor at publish row 3; the
// check then runs again and the warning is gone.
TEST_F(ProjectCheckWindowTest, DoubleClickOpensTheEditorAndChecksAgain)
{
    QTableView *view = m_window->findingsView();
    int duplicateRow = -1;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        if (view->model()->index(row, FindingsModel::PlaceColumn).data().toString() ==
            QStringLiteral("MQTT Publish, row 3"))
            duplicateRow = row;
    ASSERT_GE(duplicateRow, 0);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    const QRect cell = view->visualRect(view->model()->index(duplicateRow, 1));

    // A view takes a double click only on the cell its press went to, as with a real mouse.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());

    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened[0], (EditorPlace{ProjectFile::MqttSetTopic, DataTable::Publish, 3,
                                        MqttPublishColumn::Topic, QString()}));
    EXPECT_EQ(m_window->showWarnings()->text(), QStringLiteral("Warnings (1)"));
}

// A byte cell names its rows and marks two writers; a double click opens its first row.
TEST_F(ProjectCheckWindowTest, MapCellsNameTheirRowsAndOpenTheFirst)
{
    DataArrayMapView *out = m_window->mapView(DataArea::Out);

    EXPECT_EQ(out->byteText(11), QStringLiteral("OUT byte 11, written by more than one row:\n"
                                                "MQTT Subscribe row 1 (write)\n"
                                                "MQTT Subscribe row 2 (write)"));
    EXPECT_EQ(out->byteText(12), QStringLiteral("OUT byte 12:\nMQTT Subscribe row 2 (write)"));
    EXPECT_EQ(out->byteText(14), QStringLiteral("OUT byte 14: free"));
    EXPECT_EQ(m_window->mapView(DataArea::In)->byteText(1),
              QStringLiteral("IN byte 1:\nMQTT Publish row 2 (read)"));

    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->tabs()->setCurrentIndex(1);
    QPoint cell;
    for (int y = 0; y < out->height() && cell.isNull(); ++y)
        for (int x = 0; x < out->width(); ++x)
            if (out->byteAt({x, y}) == 10) {
                cell = {x + 2, y + 2};
                break;
            }
    ASSERT_FALSE(cell.isNull());
    QTest::mouseDClick(out, Qt::LeftButton, {}, cell);

    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened[0],
              (EditorPlace{ProjectFile::MqttSetTopic, DataTable::Subscribe, 1, 0, QString()}));
}

// The search for free bytes walks from run to run and starts over after the last.
TEST_F(ProjectCheckWindowTest, FreeRunSearchWalksOn)
{
    // OUT bytes 10 to 13 are used.
    EXPECT_EQ(m_window->findFreeRun(DataArea::Out, 4), 0);
    EXPECT_EQ(m_window->findFreeRun(DataArea::Out, 4), 4);
    EXPECT_EQ(m_window->findFreeRun(DataArea::Out, 4), 14);
    EXPECT_EQ(m_window->findFreeRun(DataArea::Out, 1430), -1);
    EXPECT_EQ(m_window->findFreeRun(DataArea::Out, 1426), 14);
    EXPECT_EQ(m_window->findFreeRun(DataArea::Out, 1426), 14);
    EXPECT_EQ(m_window->findFreeRun(DataArea::In, 4), 4);
}

// A project written to a folder of its own, with settings that draw no warning, and the
// window checking it; the places the window asks to open are kept.
class ProjectCheckOnDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_project = emptyProject();
    }

    void checkProjectOnDisk()
    {
        const QString folder = m_dir.path();
        ASSERT_TRUE(m_project.parGen.value->save(folder + QStringLiteral("/ParGen.xml")).ok());
        ASSERT_TRUE(
            m_project.topics.value->save(folder + QStringLiteral("/MQTT_Set_Topic.xml")).ok());
        ASSERT_TRUE(
            m_project.sdoServer.value->save(folder + QStringLiteral("/SDO_Server_CANopen.xml"))
                .ok());
        m_window = std::make_unique<ProjectCheckWindow>(
            m_strings, [this](const EditorPlace &place) { m_opened.append(place); });
        m_window->Check_Project(folder);
    }

    // The view's row whose message begins with lead, or -1.
    int rowWithMessage(const QString &lead) const
    {
        const QAbstractItemModel *model = m_window->findingsView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, FindingsModel::MessageColumn).data().toString().startsWith(lead))
                return row;
        return -1;
    }

    // Shows the hover text of widget at pos as a resting mouse would, and gives the tip's
    // window, or null when none is shown.
    static QWidget *showTip(QWidget *widget, QPoint pos)
    {
        QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
        QCoreApplication::sendEvent(widget, &help);
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                return top;
        return nullptr;
    }

    QTemporaryDir m_dir;
    StringTable m_strings;
    Project m_project;
    QList<EditorPlace> m_opened;
    std::unique_ptr<ProjectCheckWindow> m_window;
};

// The data sheet refuses an object given two sizes: the refusal has its place, the row of the
// second size, and a double click opens the SDO server editor at that row's NByte cell.
TEST_F(ProjectCheckOnDisk, DataSheetRefusalOpensItsRow)
{
    sdoServerRow(m_project.sdoServer.value->read, 1, QStringLiteral("0x2001"), QStringLiteral("0"),
                 QStringLiteral("1"));
    sdoServerRow(m_project.sdoServer.value->write, 1, QStringLiteral("0x2001"), QStringLiteral("0"),
                 QStringLiteral("2"), {QStringLiteral("0"), QStringLiteral("1")});
    checkProjectOnDisk();
    QTableView *view = m_window->findingsView();
    const int refusal = rowWithMessage(QStringLiteral("The EDS file cannot be written: "));
    ASSERT_GE(refusal, 0);

    // Every finding of a table names its row.
    for (int row = 0; row < view->model()->rowCount(); ++row)
        EXPECT_TRUE(view->model()
                        ->index(row, FindingsModel::PlaceColumn)
                        .data()
                        .toString()
                        .contains(QLatin1String(", row ")))
            << view->model()
                   ->index(row, FindingsModel::MessageColumn)
                   .data()
                   .toString()
                   .toStdString();
    EXPECT_EQ(view->model()->index(refusal, FindingsModel::PlaceColumn).data().toString(),
              QStringLiteral("SDO in Write, row 1"));
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    const QRect cell = view->visualRect(view->model()->index(refusal, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());

    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened[0], (EditorPlace{ProjectFile::SdoServer, DataTable::SdoServerWrite, 1,
                                        SdoServerColumn::NByte, QString()}));
}

// The messages name the project's files as the project holds them, not by the whole path of
// the project folder: a compile refusal of the topics begins with "MQTT_Set_Topic.xml".
TEST_F(ProjectCheckOnDisk, MessagesNameFilesRelativeToTheProject)
{
    subscribeRow(m_project, 1, QStringLiteral("plant/set"), 0);
    subscribeRow(m_project, 2, QStringLiteral("plant/other"), 10);
    m_project.topics.value->subscribe.setCell(2, MqttSubscribeColumn::QoS, QStringLiteral("one"));
    checkProjectOnDisk();

    const int refusal = rowWithMessage(QStringLiteral("The compile stops here: "));

    ASSERT_GE(refusal, 0);
    EXPECT_EQ(m_window->findingsView()
                  ->model()
                  ->index(refusal, FindingsModel::MessageColumn)
                  .data()
                  .toString(),
              QStringLiteral("The compile stops here: MQTT_Set_Topic.xml: section MQTT_Subscribe, "
                             "row 2: the attribute QoS holds \"one\", which is not a whole "
                             "number"));
    for (const Finding &finding : m_window->findingsModel().findings())
        EXPECT_FALSE(finding.sentence.contains(QDir::toNativeSeparators(m_dir.path())))
            << finding.sentence.toStdString();
}

// Hover texts stay on the screen: a refusal quoting a cell of 3000 characters without a blank,
// and a byte that 200 rows read. Without a bound either tip would run far past the screen's
// edge.
TEST_F(ProjectCheckOnDisk, TooltipsStayOnTheScreen)
{
    subscribeRow(m_project, 1, QStringLiteral("plant/set"), 0);
    m_project.topics.value->subscribe.setCell(1, MqttSubscribeColumn::QoS, QString(3000, u'q'));
    for (int row = 1; row <= 200; ++row)
        publishRow(m_project, row, QStringLiteral("plant/value%1").arg(row), 0);
    checkProjectOnDisk();
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QTableView *view = m_window->findingsView();
    const int refusal = rowWithMessage(QStringLiteral("The compile stops here: "));
    ASSERT_GE(refusal, 0);
    const QRect cell =
        view->visualRect(view->model()->index(refusal, FindingsModel::MessageColumn));
    ASSERT_TRUE(cell.isValid());

    QWidget *tip = showTip(view->viewport(), cell.center());

    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->screen()->geometry().contains(tip->frameGeometry()))
        << tip->frameGeometry().width() << "x" << tip->frameGeometry().height();

    m_window->tabs()->setCurrentIndex(1);
    DataArrayMapView *in = m_window->mapView(DataArea::In);
    QPoint byte0;
    for (int y = 0; y < in->height() && byte0.isNull(); ++y)
        for (int x = 0; x < in->width(); ++x)
            if (in->byteAt({x, y}) == 0) {
                byte0 = {x + 2, y + 2};
                break;
            }
    ASSERT_FALSE(byte0.isNull());
    EXPECT_TRUE(in->byteText(0).endsWith(QStringLiteral("\u2026 and 185 more rows")))
        << in->byteText(0).toStdString();

    tip = showTip(in, byte0);

    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->screen()->geometry().contains(tip->frameGeometry()))
        << tip->frameGeometry().width() << "x" << tip->frameGeometry().height();
}

} // namespace

// A well-filled project as the engineer meets it: on both tabs no shown widget reaches past
// the widget holding it and no caption is cut. Set DIZ_SCREENSHOT_DIR to keep a picture of
// each tab.
TEST(ProjectCheckWindowLook, WellFilledProjectFitsOnBothTabs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Project project = emptyProject();
    // IN: 120 published values of 4 bytes from byte 0, SDO server reads from byte 480, ten
    // receive PDOs from byte 800; publish row 121 is refused (position 1440), row 122 holds a
    // wildcard. OUT: 80 subscribed values from byte 0, the last one written twice; ten
    // transmit PDOs read OUT bytes 0 to 79.
    for (int row = 1; row <= 120; ++row)
        publishRow(project, row, QStringLiteral("plant/hall3/line7/value%1").arg(row),
                   (row - 1) * 4, 4);
    publishRow(project, 121, QStringLiteral("plant/hall3/line7/late"), 1440, 4);
    publishRow(project, 122, QStringLiteral("plant/hall3/+/state"), 1000, 2);
    for (int row = 1; row <= 80; ++row)
        subscribeRow(project, row, QStringLiteral("plant/hall3/line7/set%1").arg(row),
                     (row - 1) * 4, 4);
    subscribeRow(project, 81, QStringLiteral("plant/hall3/line7/setAll"), 316, 8);
    for (int row = 1; row <= 60; ++row) {
        const int first = 480 + (row - 1) * 4;
        sdoServerRow(project.sdoServer.value->read, row, QStringLiteral("0x2000"),
                     QString::number(row), QStringLiteral("4"),
                     {QString::number(first), QString::number(first + 1),
                      QString::number(first + 2), QString::number(first + 3)});
    }
    for (int row = 1; row <= 10; ++row) {
        QStringList in;
        QStringList out;
        for (int byte = 0; byte < 8; ++byte) {
            in.append(QString::number(800 + (row - 1) * 8 + byte));
            out.append(QString::number((row - 1) * 8 + byte));
        }
        pdoRow(project.pdo.value->receive, row, QStringLiteral("0x%1").arg(0x200 + row, 0, 16), in);
        pdoRow(project.pdo.value->transmit, row, QStringLiteral("0x%1").arg(0x300 + row, 0, 16),
               out);
    }
    ASSERT_TRUE(project.parGen.value->save(dir.filePath(QStringLiteral("ParGen.xml"))).ok());
    ASSERT_TRUE(
        project.topics.value->save(dir.filePath(QStringLiteral("MQTT_Set_Topic.xml"))).ok());
    ASSERT_TRUE(
        project.sdoServer.value->save(dir.filePath(QStringLiteral("SDO_Server_CANopen.xml"))).ok());
    ASSERT_TRUE(
        project.sdoClient.value->save(dir.filePath(QStringLiteral("SDO_Client_CANopen.xml"))).ok());
    ASSERT_TRUE(project.pdo.value->save(dir.filePath(QStringLiteral("PDO_CANopen.xml"))).ok());

    const StringTable strings;
    ProjectCheckWindow window(strings, [](const EditorPlace &) {});
    window.Check_Project(dir.path());
    EXPECT_GE(window.findingsModel().errorCount(), 1);
    EXPECT_GE(window.findingsModel().warningCount(), 2);
    EXPECT_TRUE(window.map().conflict(DataArea::Out, 316));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QByteArray folder = qgetenv("DIZ_SCREENSHOT_DIR");
    const char *const names[] = {"findings", "map"};
    for (int tab = 0; tab < 2; ++tab) {
        SCOPED_TRACE(names[tab]);
        window.tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        for (QWidget *widget : window.findChildren<QWidget *>()) {
            if (!widget->isVisible() || !widget->parentWidget() || widget->isWindow())
                continue;
            const QString name = widget->objectName().isEmpty()
                                     ? QLatin1String(widget->metaObject()->className())
                                     : widget->objectName();
            EXPECT_TRUE(widget->parentWidget()->rect().contains(widget->geometry()))
                << name.toStdString();
            if (const auto *label = qobject_cast<const QLabel *>(widget);
                label && !label->wordWrap() && !label->text().isEmpty()) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                          label->contentsRect().width())
                    << label->text().toStdString();
            }
        }
        if (!folder.isEmpty()) {
            const QString file =
                QString::fromLocal8Bit(folder) +
                QStringLiteral("/project_check_%1.png").arg(QLatin1String(names[tab]));
            EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
        }
    }
}
