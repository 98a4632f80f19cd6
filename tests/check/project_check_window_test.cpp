// The Project Check window: the findings list with its severity filter and sorting, the map's
// byte cells, the free-run search, and a double click reaching the editor through the
// callback the main window supplies, after which the check runs again.

#include "check/ui/data_array_map_view.h"
#include "check/ui/project_check_window.h"
#include "lang/string_table.h"
#include "project/project_test_support.h"

// Qt
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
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
        // subscribe rows 1 and 2 both store OUT bytes 10 and 11.
        Project project = emptyProject();
        publishRow(project, 1, QStringLiteral("a/x"), 1440);
        publishRow(project, 2, QStringLiteral("a/b"), 0);
        publishRow(project, 3, QStringLiteral("a/b"), 2);
        subscribeRow(project, 1, QStringLiteral("s/1"), 10, 2);
        subscribeRow(project, 2, QStringLiteral("s/2"), 10, 4);
        ASSERT_TRUE(
            project.topics.value->save(m_dir.filePath(QStringLiteral("MQTT_Set_Topic.xml"))).ok());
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

    // The messages of the rows the view shows, top to bottom.
    QStringList shownSeverities() const
    {
        QStringList texts;
        const QAbstractItemModel *model = m_window->findingsView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, FindingsModel::SeverityColumn).data().toString());
        return texts;
    }

    QTemporaryDir m_dir;
    StringTable m_strings;
    QList<EditorPlace> m_opened;
    std::unique_ptr<ProjectCheckWindow> m_window;
};

// One error and two warnings, each with its icon; unticking a severity hides its rows and the
// boxes count them.
TEST_F(ProjectCheckWindowTest, FilterBySeverity)
{
    ASSERT_EQ(shownSeverities(), QStringList({QStringLiteral("Error"), QStringLiteral("Warning"),
                                              QStringLiteral("Warning")}));
    EXPECT_EQ(m_window->showErrors()->text(), QStringLiteral("Errors (1)"));
    EXPECT_EQ(m_window->showWarnings()->text(), QStringLiteral("Warnings (2)"));
    const QModelIndex first = m_window->findingsView()->model()->index(0, 0);
    EXPECT_FALSE(first.data(Qt::DecorationRole).isNull());

    m_window->showErrors()->setChecked(false);
    EXPECT_EQ(shownSeverities(),
              QStringList({QStringLiteral("Warning"), QStringLiteral("Warning")}));
    m_window->showWarnings()->setChecked(false);
    EXPECT_TRUE(shownSeverities().isEmpty());
}

// A click on the severity header puts the warnings first when sorted descending.
TEST_F(ProjectCheckWindowTest, SortsBySeverity)
{
    m_window->findingsView()->sortByColumn(FindingsModel::SeverityColumn, Qt::DescendingOrder);

    EXPECT_EQ(shownSeverities(), QStringList({QStringLiteral("Warning"), QStringLiteral("Warning"),
                                              QStringLiteral("Error")}));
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
