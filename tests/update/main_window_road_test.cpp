#include "app/ui/main_window.h"
#include "support/fake_message_sink.h"

// Qt
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

// standard
#include <functional>
#include <gtest/gtest.h>

namespace {

// A workspace whose remembered configuration "Plant" is opened at start.
class MainWindowRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/Plant/bin")));
        QFile settings(path("Dizazuredo.xml"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj>"
                       "</Conf_Settings>");
    }

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString project() const { return path("PROJECTS/Plant"); }

    TFDizazuredoeFirmWare &start()
    {
        window = std::make_unique<TFDizazuredoeFirmWare>(dir.path(), &messages);
        return *window;
    }

    void click(const char *name)
    {
        auto *button = window->findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    // Runs action on the modal dialog that the next click opens; counts the dialogs seen.
    template <typename Dialog> void onNextDialog(std::function<void(Dialog &)> action)
    {
        QTimer::singleShot(0, window.get(), [this, action] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ++dialogsSeen;
            action(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    FakeMessageSink messages;
    std::unique_ptr<TFDizazuredoeFirmWare> window;
    int dialogsSeen = 0;
};

// "EDS File" asks for a name in the project folder, completes it with .eds and writes the
// data sheet there without a message.
TEST_F(MainWindowRoad, EdsFile_SavedUnderTheChosenName)
{
    start();
    onNextDialog<QFileDialog>([&](QFileDialog &dialog) {
        EXPECT_EQ(dialog.nameFilters(),
                  QStringList{QStringLiteral("Electronic Data Sheet (*.eds)")});
        EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("eds"));
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(project()).canonicalPath());
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        dialog.selectFile(project() + QStringLiteral("/gateway"));
        static_cast<QDialog &>(dialog).accept(); // the file dialog's own checks run
    });

    click("Btn_CANopen_EDS");

    EXPECT_EQ(dialogsSeen, 1);
    EXPECT_TRUE(messages.shown.isEmpty()) << qPrintable(messages.texts().join(u'\n'));
    EXPECT_TRUE(contents(project() + QStringLiteral("/gateway.eds"))
                    .startsWith("[FileInfo]\r\nFileName=CANopen_MQTT.eds\r\n"));
}

// Cancel in the save dialog writes nothing.
TEST_F(MainWindowRoad, EdsFile_CancelWritesNothing)
{
    start();
    onNextDialog<QFileDialog>([](QFileDialog &dialog) { dialog.reject(); });

    click("Btn_CANopen_EDS");

    EXPECT_EQ(dialogsSeen, 1);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(QDir(project()).entryList(QDir::Files), QStringList());
}

// A damaged SDO server document: the message names it and no data sheet is written.
TEST_F(MainWindowRoad, EdsFile_DamagedDocumentReported)
{
    QFile sdo(project() + QStringLiteral("/SDO_Server_CANopen.xml"));
    ASSERT_TRUE(sdo.open(QIODevice::WriteOnly));
    sdo.write("<SDO_Server_CANopen><SDO_Read/></SDO_Server_CANopen>");
    sdo.close();
    start();
    onNextDialog<QFileDialog>([&](QFileDialog &dialog) {
        dialog.selectFile(project() + QStringLiteral("/gateway.eds"));
        static_cast<QDialog &>(dialog).accept(); // the file dialog's own checks run
    });

    click("Btn_CANopen_EDS");

    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().kind, FakeMessageSink::Kind::Error);
    EXPECT_TRUE(messages.shown.first().text.contains(QStringLiteral("SDO_Server_CANopen.xml")));
    EXPECT_TRUE(messages.shown.first().text.contains(QStringLiteral("SDO_Write")));
    EXPECT_FALSE(QFile::exists(project() + QStringLiteral("/gateway.eds")));
}

} // namespace
