#include "app/ui/new_project_dialog.h"
#include "app/ui/open_conf_dialog.h"
#include "app_test_support.h"
#include "common/app_context.h"
#include "common/workspace.h"
#include "project/project_folder.h"
#include "support/fake_message_sink.h"

// Qt
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

// standard
#include <gtest/gtest.h>

using namespace AppTest;

namespace {

const QString kString105 = QStringLiteral("Error! Name project is not valid");
const QString kString106 =
    QStringLiteral("Error! Name project is not valid because directory already exists");
const QString kString107 = QStringLiteral("Error! Name Project is not valid");

// A workspace with PROJECTS, and the context the dialogs share.
class ConfigurationDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setWorkspace(m_context.settings, m_dir.path());
        createWorkspaceFolders(m_context.settings);
        m_context.messages = &m_messages;
    }

    QString projects() const { return m_context.settings.projectsFolder; }
    void makeFolder(const QString &name) { ASSERT_TRUE(QDir(projects()).mkpath(name)); }

    QTemporaryDir m_dir;
    FakeMessageSink m_messages;
    AppContext m_context;
};

class NewProjectTest : public ConfigurationDialogTest
{
protected:
    void SetUp() override
    {
        ConfigurationDialogTest::SetUp();
        m_dialog = std::make_unique<TFNew_Project>(m_context);
        m_dialog->FormShow();
        m_name = m_dialog->findChild<QLineEdit *>(QStringLiteral("E_New_Proj"));
        ASSERT_NE(m_name, nullptr);
    }

    // Types name and presses OK; the messages shown on the way.
    QStringList confirm(const QString &name)
    {
        m_messages.shown.clear();
        m_name->setText(name);
        m_dialog->Btn_OKClick();
        return m_messages.texts();
    }

    std::unique_ptr<TFNew_Project> m_dialog;
    QLineEdit *m_name = nullptr;
};

// Texts, hints and the fixed size of the new-configuration dialog.
TEST_F(NewProjectTest, TextsAndSize)
{
    EXPECT_EQ(m_dialog->size(), QSize(331, 162));
    EXPECT_EQ(m_dialog->minimumSize(), m_dialog->maximumSize());
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Create New Configuration"));
    EXPECT_EQ(m_dialog->findChild<QLabel *>(QStringLiteral("L_SW_Code"))->text(),
              QStringLiteral("QC52318"));
    EXPECT_EQ(m_dialog->findChild<QLabel *>(QStringLiteral("L_SW_Desc"))->text(),
              QStringLiteral("Create New Configuration"));
    EXPECT_EQ(m_dialog->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
              QStringLiteral("Name of the new Configuration"));
    auto *ok = m_dialog->findChild<QAbstractButton *>(QStringLiteral("Btn_OK"));
    auto *cancel = m_dialog->findChild<QAbstractButton *>(QStringLiteral("Btn_Cancel"));
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(ok->toolTip(), QStringLiteral("Confirm the Name of new Configuration"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(cancel->toolTip(), QStringLiteral("Cancel the New Configuration"));
    EXPECT_EQ(m_name->toolTip(), QStringLiteral("Insert here the name of new configuration"));
}

// An empty name: string 107, the dialog stays open, nothing is created or opened.
TEST_F(NewProjectTest, EmptyNameIsRefused)
{
    EXPECT_EQ(confirm(QString()), QStringList{kString107});
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_EQ(entries(projects()), QStringList());
    EXPECT_FALSE(m_context.settings.isConfigurationOpen());
}

// An existing configuration: string 106; its folder is left as it was.
TEST_F(NewProjectTest, ExistingNameIsRefused)
{
    makeFolder(QStringLiteral("Plant1/bin"));
    ASSERT_TRUE(writeFile(projects() + QStringLiteral("/Plant1/ParGen.xml"), "<ParGen/>"));

    EXPECT_EQ(confirm(QStringLiteral("Plant1")), QStringList{kString106});
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_EQ(readFile(projects() + QStringLiteral("/Plant1/ParGen.xml")), QByteArray("<ParGen/>"));
    EXPECT_FALSE(m_context.settings.isConfigurationOpen());
}

// Names no folder may carry on Windows and Linux alike: string 105, nothing created.
TEST_F(NewProjectTest, UnsafeNamesAreRefused)
{
    for (const QString &name :
         {QStringLiteral("Plant?"), QStringLiteral("Plant*"), QStringLiteral("../Escape"),
          QStringLiteral("CON"), QStringLiteral("Plant1.")}) {
        EXPECT_EQ(confirm(name), QStringList{kString105}) << name.toStdString();
    }
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_EQ(entries(projects()), QStringList());
    EXPECT_EQ(entries(m_dir.path()),
              (QStringList{QStringLiteral("LANGUAGE"), QStringLiteral("MASTER"),
                           QStringLiteral("PROJECTS")}));
}

// A good name, taken exactly as typed: the folder with bin and nothing else, the new
// configuration open with its document paths, the dialog closed with OK.
TEST_F(NewProjectTest, GoodNameCreatesAndOpens)
{
    EXPECT_EQ(confirm(QStringLiteral(" Plant 1")), QStringList());

    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(entries(projects()), QStringList{QStringLiteral(" Plant 1")});
    EXPECT_EQ(entries(projects() + QStringLiteral("/ Plant 1")),
              QStringList{QStringLiteral("bin")});
    const AppSettings &settings = m_context.settings;
    EXPECT_EQ(settings.configurationName, QStringLiteral(" Plant 1"));
    EXPECT_EQ(settings.projectFolder, joinPath(projects(), QStringLiteral(" Plant 1")));
    EXPECT_EQ(settings.documents.sdoServer,
              joinPath(settings.projectFolder, QStringLiteral("SDO_Server_CANopen.xml")));
}

// Enter in the name field acts as OK, once: one message for an empty name, and a good
// name is created.
TEST_F(NewProjectTest, EnterInTheFieldConfirms)
{
    m_dialog->show();
    m_name->clear();
    QTest::keyClick(m_name, Qt::Key_Return);
    EXPECT_EQ(m_messages.texts(), QStringList{kString107});
    EXPECT_TRUE(m_dialog->isVisible());

    m_messages.shown.clear();
    QTest::keyClicks(m_name, QStringLiteral("Plant2"));
    QTest::keyClick(m_name, Qt::Key_Enter);

    EXPECT_TRUE(m_messages.shown.isEmpty());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_context.settings.configurationName, QStringLiteral("Plant2"));
}

// A valid name whose folder cannot be made (here PROJECTS is gone, or a file stands in its
// place) is not called invalid: the message names the folder and the system's reason, and
// the dialog stays open.
TEST_F(NewProjectTest, FolderCannotBeCreated_PathAndReason)
{
    const QString folder = QDir::toNativeSeparators(projects() + QStringLiteral("/Plant1"));
    ASSERT_TRUE(QDir(projects()).removeRecursively());

    EXPECT_EQ(confirm(QStringLiteral("Plant1")),
              QStringList{QStringLiteral("The folder %1 cannot be created: No such file or "
                                         "directory")
                              .arg(folder)});

    ASSERT_TRUE(writeFile(projects(), "not a folder"));
    EXPECT_EQ(confirm(QStringLiteral("Plant1")),
              QStringList{
                  QStringLiteral("The folder %1 cannot be created: Not a directory").arg(folder)});
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(m_context.settings.isConfigurationOpen());
}

// Enter on a focused button presses it: on Cancel it closes the dialog, on OK it confirms.
TEST_F(NewProjectTest, EnterPressesTheFocusedButton)
{
    m_dialog->show();
    m_dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
    auto *ok = m_dialog->findChild<QAbstractButton *>(QStringLiteral("Btn_OK"));
    auto *cancel = m_dialog->findChild<QAbstractButton *>(QStringLiteral("Btn_Cancel"));

    cancel->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), cancel);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);

    m_dialog->show();
    m_dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
    QTest::keyClicks(m_name, QStringLiteral("Plant3"));
    ok->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), ok);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(m_messages.shown.isEmpty());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_context.settings.configurationName, QStringLiteral("Plant3"));
}

// Each show starts with an empty field.
TEST_F(NewProjectTest, ShowEmptiesTheField)
{
    m_name->setText(QStringLiteral("left over"));
    m_dialog->show();
    EXPECT_EQ(m_name->text(), QString());
}

class OpenConfTest : public ConfigurationDialogTest
{
protected:
    void SetUp() override
    {
        ConfigurationDialogTest::SetUp();
        m_dialog = std::make_unique<TFOpenConf>(m_context);
        // Through the accessor, which builds the controls as the first showing would.
        m_list = m_dialog->ListBox1();
        ASSERT_NE(m_list, nullptr);
    }

    QStringList listed() const
    {
        QStringList names;
        for (int row = 0; row < m_list->count(); ++row)
            names.append(m_list->item(row)->text());
        return names;
    }

    std::unique_ptr<TFOpenConf> m_dialog;
    QListWidget *m_list = nullptr;
};

// Texts, hints and the starting size of the open dialog, which can be resized.
TEST_F(OpenConfTest, TextsAndSize)
{
    EXPECT_EQ(m_dialog->size(), QSize(377, 351));
    EXPECT_NE(m_dialog->minimumSize(), m_dialog->maximumSize());
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Open Configuration"));
    EXPECT_EQ(m_dialog->findChild<QLabel *>(QStringLiteral("L_SW_Desc"))->text(),
              QStringLiteral("Open an Existing Configuration"));
    EXPECT_EQ(m_dialog->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
              QStringLiteral("List of Avaliable Configurations"));
    auto *ok = m_dialog->findChild<QAbstractButton *>(QStringLiteral("Btn_OK"));
    auto *cancel = m_dialog->findChild<QAbstractButton *>(QStringLiteral("Btn_Cancel"));
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(ok->toolTip(), QStringLiteral("Open the Selected Configuration"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(cancel->toolTip(), QStringLiteral("Cancel open of Configuration"));
    EXPECT_EQ(m_list->toolTip(), QStringLiteral("Select from this list the configuration to open"));
}

// No configurations (PROJECTS empty or missing): an empty list and no choice.
TEST_F(OpenConfTest, NoConfigurations)
{
    m_dialog->FormShow();
    EXPECT_EQ(m_list->count(), 0);
    EXPECT_EQ(m_dialog->Name_Conf(), QString());

    ASSERT_TRUE(QDir(projects()).removeRecursively());
    m_dialog->FormShow();
    EXPECT_EQ(m_list->count(), 0);
    EXPECT_EQ(m_dialog->Name_Conf(), QString());
}

// A plain file in PROJECTS is not listed; an empty folder is, and is the first choice when
// nothing is open.
TEST_F(OpenConfTest, FilesAreNotListed)
{
    ASSERT_TRUE(writeFile(projects() + QStringLiteral("/Aaa.xml"), "<x/>"));
    makeFolder(QStringLiteral("Empty"));
    makeFolder(QStringLiteral("Plant1/bin"));

    m_dialog->FormShow();

    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Empty"), QStringLiteral("Plant1")}));
    EXPECT_EQ(m_list->currentRow(), 0);
    EXPECT_EQ(m_dialog->Name_Conf(), QStringLiteral("Empty"));
}

// The open configuration is preselected; picking another entry makes it the choice.
TEST_F(OpenConfTest, OpenConfigurationIsPreselected)
{
    for (const char *name : {"Alpha", "Plant1", "Zeta"})
        makeFolder(QString::fromLatin1(name));
    openConfiguration(m_context.settings, QStringLiteral("Plant1"));

    m_dialog->FormShow();

    EXPECT_EQ(m_list->currentRow(), 1);
    EXPECT_EQ(m_dialog->Name_Conf(), QStringLiteral("Plant1"));

    m_list->setCurrentRow(2);
    EXPECT_EQ(m_dialog->Name_Conf(), QStringLiteral("Zeta"));
}

// Folders whose names differ only in letter case: the open configuration's own folder is
// preselected; the letter case is ignored only when no name matches exactly.
TEST_F(OpenConfTest, ExactNameWinsOverLetterCase)
{
    makeFolder(QStringLiteral("Plant1"));
    makeFolder(QStringLiteral("plant1"));
    ASSERT_EQ(Load_Existing_Configuration(projects()).size(), 2) << "needs case-sensitive names";

    for (const QString &open : {QStringLiteral("plant1"), QStringLiteral("Plant1")}) {
        openConfiguration(m_context.settings, open);
        m_dialog->FormShow();
        EXPECT_EQ(m_list->currentItem()->text(), open);
        EXPECT_EQ(m_dialog->Name_Conf(), open);
    }

    // A name in another letter case, with no exact match, still finds its folder.
    ASSERT_TRUE(QDir(projects()).rmdir(QStringLiteral("plant1")));
    openConfiguration(m_context.settings, QStringLiteral("PLANT1"));
    makeFolder(QStringLiteral("Alpha"));
    m_dialog->FormShow();
    EXPECT_EQ(m_dialog->Name_Conf(), QStringLiteral("Plant1"));
}

// Enter on an entry of the list opens it, as does a double click; Enter on a focused
// button presses it.
TEST_F(OpenConfTest, EnterAndDoubleClickOpen)
{
    for (const char *name : {"Alpha", "Beta", "Gamma"})
        makeFolder(QString::fromLatin1(name));
    const auto showActive = [this] {
        m_dialog->show();
        m_dialog->activateWindow();
        return QTest::qWaitForWindowActive(m_dialog.get());
    };

    ASSERT_TRUE(showActive());
    m_list->setFocus();
    m_list->setCurrentRow(1);
    QTest::keyClick(m_list, Qt::Key_Return);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->Name_Conf(), QStringLiteral("Beta"));

    ASSERT_TRUE(showActive());
    const QRect gamma = m_list->visualItemRect(m_list->item(2));
    // As the window system sends it: a click, then the double click.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, gamma.center());
    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, gamma.center());
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->Name_Conf(), QStringLiteral("Gamma"));

    for (const char *name : {"Btn_Cancel", "Btn_OK"}) {
        ASSERT_TRUE(showActive());
        auto *button = m_dialog->findChild<QAbstractButton *>(QString::fromLatin1(name));
        button->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_FALSE(m_dialog->isVisible()) << name;
        EXPECT_EQ(m_dialog->result(), QString::fromLatin1(name) == QLatin1String("Btn_OK")
                                          ? QDialog::Accepted
                                          : QDialog::Rejected);
    }
}

// The list follows the folder at every show: folders made or removed outside the program
// appear or vanish, and a vanished open configuration falls back to the first entry.
TEST_F(OpenConfTest, ListIsRebuiltOnEveryShow)
{
    makeFolder(QStringLiteral("Plant1"));
    openConfiguration(m_context.settings, QStringLiteral("Plant1"));
    m_dialog->FormShow();
    ASSERT_EQ(listed(), QStringList{QStringLiteral("Plant1")});

    ASSERT_TRUE(QDir(projects() + QStringLiteral("/Plant1")).removeRecursively());
    makeFolder(QStringLiteral("Line2"));
    makeFolder(QStringLiteral("Boiler"));
    m_dialog->FormShow();

    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Boiler"), QStringLiteral("Line2")}));
    EXPECT_EQ(m_dialog->Name_Conf(), QStringLiteral("Boiler"));
}

// Export writes the chosen configuration as an archive; Import puts it back, asking before
// it replaces a configuration of that name: No keeps the edited one, Yes brings back the
// archived bytes. A configuration imported under a new name is listed and chosen.
TEST_F(OpenConfTest, ExportAndImportAskBeforeReplacing)
{
    makeFolder(QStringLiteral("Plant/bin"));
    ASSERT_TRUE(writeFile(projects() + QStringLiteral("/Plant/ParGen.xml"), "<ParGen/>"));
    const QString zip = m_dir.filePath(QStringLiteral("plant.zip"));
    QList<bool> saves;
    m_dialog->setArchiveFileChooser([&](bool save, const QString &) {
        saves.append(save);
        return zip;
    });
    m_dialog->FormShow();
    ASSERT_EQ(m_dialog->Name_Conf(), QStringLiteral("Plant"));

    m_dialog->findChild<QAbstractButton *>(QStringLiteral("Btn_Export"))->click();
    ASSERT_TRUE(QFileInfo::exists(zip));
    ASSERT_TRUE(writeFile(projects() + QStringLiteral("/Plant/ParGen.xml"), "edited"));
    m_messages.shown.clear();
    m_messages.answers = {false};
    m_dialog->findChild<QAbstractButton *>(QStringLiteral("Btn_Import"))->click();

    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown.first().kind, FakeMessageSink::Kind::Question);
    EXPECT_TRUE(m_messages.shown.first().text.contains(QStringLiteral("Plant exists already")));
    EXPECT_EQ(readFile(projects() + QStringLiteral("/Plant/ParGen.xml")), "edited");

    m_messages.answers = {true};
    m_dialog->Btn_ImportClick();
    EXPECT_EQ(readFile(projects() + QStringLiteral("/Plant/ParGen.xml")), "<ParGen/>");

    ASSERT_TRUE(QDir(projects()).rename(QStringLiteral("Plant"), QStringLiteral("Old")));
    m_dialog->FormShow();
    m_messages.shown.clear();
    m_dialog->Btn_ImportClick();
    EXPECT_TRUE(m_messages.shown.isEmpty()) << qPrintable(m_messages.texts().join(u'\n'));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Old"), QStringLiteral("Plant")}));
    EXPECT_EQ(m_dialog->Name_Conf(), QStringLiteral("Plant"));
    EXPECT_EQ(saves, (QList<bool>{true, false, false, false}));
}

// A hostile archive is refused with its reason in an error box; PROJECTS is left alone.
TEST_F(OpenConfTest, RefusedArchiveIsShown)
{
    makeFolder(QStringLiteral("Plant/bin"));
    const QString zip = m_dir.filePath(QStringLiteral("bad.zip"));
    ASSERT_TRUE(writeFile(zip, "not a zip"));
    m_dialog->setArchiveFileChooser([&](bool, const QString &) { return zip; });
    m_dialog->FormShow();

    m_dialog->Btn_ImportClick();

    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown.first().kind, FakeMessageSink::Kind::Error);
    EXPECT_TRUE(m_messages.shown.first().text.contains(QStringLiteral("is refused")));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Plant")});
}

} // namespace
