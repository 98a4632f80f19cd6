#include "compare/ui/compare_window.h"
#include "compare_fixture.h"
#include "lang/language_file.h"
#include "lang/string_table.h"

// Qt
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// standard
#include <gtest/gtest.h>

// The "Compare with..." window over two configurations of one workspace.

namespace {

class CompareWindowTest : public compare_test::TwoProjects
{
protected:
    void SetUp() override
    {
        compare_test::TwoProjects::SetUp();
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("PROJECTS/Empty"))));
    }

    QString projects() const { return dir.filePath(QStringLiteral("PROJECTS")); }

    // Every line of the list as "WHAT | CHANGE | THIS | OTHER" without its empty cells at the
    // end, children indented; one text, so that a failure shows it readably.
    static std::string shown(const QTreeWidget *tree)
    {
        QStringList lines;
        const std::function<void(const QTreeWidgetItem *, int)> add =
            [&](const QTreeWidgetItem *item, int depth) {
                QStringList cells;
                for (int column = 0; column < tree->columnCount(); ++column)
                    cells.append(item->text(column));
                while (!cells.isEmpty() && cells.last().isEmpty())
                    cells.removeLast();
                lines.append(QString(depth * 2, QLatin1Char(' ')) +
                             cells.join(QStringLiteral(" | ")));
                for (int i = 0; i < item->childCount(); ++i)
                    add(item->child(i), depth + 1);
            };
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            add(tree->topLevelItem(i), 0);
        return lines.join(QLatin1Char('\n')).toStdString();
    }
};

// The list offers the other configurations only; Enter compares with the chosen one and the
// differences stand grouped, a secret without its value; Escape closes the window.
TEST_F(CompareWindowTest, EnterComparesEscapeCloses)
{
    compare_test::editDocument<ParGenDocument>(b(), ProjectFile::ParGen, [](ParGenDocument &d) {
        d.NTP_Server_URL = QStringLiteral("ntp.example.com");
        d.GSM_GPRS_PASSWORD = QStringLiteral("sim-secret");
    });
    compare_test::editDocument<PdoDocument>(
        b(), ProjectFile::Pdo, [](PdoDocument &d) { compare_test::moveRow(d.receive, 2, 4); });
    compare_test::writeFile(b() + QStringLiteral("/Certificates/ca.pem"), "other");
    const StringTable strings;
    CompareWindow window(strings);
    window.FormShow(a(), projects());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // "Empty" is no configuration and "Plant" is the open one.
    ASSERT_EQ(window.configurations()->count(), 1);
    EXPECT_EQ(window.configurations()->itemText(0), QStringLiteral("Plant 2"));

    QTest::keyClick(window.configurations(), Qt::Key_Return);

    ASSERT_TRUE(window.lastDiff().has_value()) << window.summary()->text().toStdString();
    const QString before =
        QString::fromLatin1(window.lastDiff()->certificates.value(0).sha256Before.left(16));
    const QString after = QString::fromLatin1(
        QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex().left(16));
    EXPECT_EQ(
        shown(window.differences()),
        QStringList(
            {
                QStringLiteral("Settings (2)"),
                QStringLiteral("  NTP_Server_URL | changed | pool.ntp.org | "
                               "ntp.example.com"),
                QStringLiteral("  GSM_GPRS_PASSWORD | changed | secret, not shown | "
                               "secret, not shown"),
                QStringLiteral("PDO_CANopen.xml \u2013 Receive PDO (1)"),
                QStringLiteral("  COB-ID=0x182 | moved | row 2 | row 4"),
                QStringLiteral("Certificates (1)"),
                QStringLiteral("  ca.pem | replaced | SHA-256 %1 | SHA-256 %2").arg(before, after),
            })
            .join(QLatin1Char('\n'))
            .toStdString());
    EXPECT_TRUE(window.summary()->text().startsWith(QStringLiteral("Differences: 4")))
        << window.summary()->text().toStdString();

    QTest::keyClick(window.differences(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// A folder chosen outside the workspace that is no configuration: the summary says why, naming
// the folder, and no list is left from before; the same configuration gives "equal".
TEST_F(CompareWindowTest, FolderChoiceAndEqualAndGerman)
{
    StringTable strings;
    CompareWindow window(strings);
    window.FormShow(a(), projects());
    const QString empty = dir.filePath(QStringLiteral("PROJECTS/Empty"));
    window.setFolderChooser([&](const QString &start) {
        EXPECT_EQ(start, projects());
        return empty;
    });
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Btn_Folder")),
                      Qt::LeftButton);
    EXPECT_FALSE(window.lastDiff().has_value());
    EXPECT_TRUE(window.summary()->text().startsWith(QStringLiteral("Cannot compare: ")));
    EXPECT_TRUE(window.summary()->text().contains(QDir::toNativeSeparators(empty)))
        << window.summary()->text().toStdString();
    EXPECT_EQ(window.differences()->topLevelItemCount(), 0);

    window.Compare_With(b());
    EXPECT_EQ(window.summary()->text(),
              QStringLiteral("The configurations are equal.\nNot both configurations are "
                             "compiled: the device images are not compared."));

    // The German language file gives the window its texts.
    Apply_Language_File(strings, QStringLiteral(DIZ_LANGUAGE_DIR "/German.lng"));
    window.Set_Lang();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vergleichen mit..."));
    EXPECT_TRUE(
        window.summary()->text().startsWith(QStringLiteral("Die Konfigurationen sind gleich.")))
        << window.summary()->text().toStdString();
}

} // namespace
