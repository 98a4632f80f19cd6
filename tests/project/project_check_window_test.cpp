// The Project Check window: the findings list with its severity filter and sorting, the map's
// byte cells, the free-run search, and a double click reaching the editor through the
// callback the main window supplies, after which the check runs again.

#include "lang/string_table.h"
#include "project/ui/data_array_map_view.h"
#include "project/ui/project_check_window.h"
#include "project_test_support.h"

// Qt
#include <QCheckBox>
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
