#include "par_gen_dialog_support.h"

// Qt
#include <QPushButton>

using namespace ParGenTest;

namespace {

const QString kQuestion = QStringLiteral(
    "This file is already present in Certificates folder. Do you want to overwrite?");

// The browse buttons with a file dialog that answers from the test and records the folder
// it was opened in.
class Certificates : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        ASSERT_TRUE(QDir(workspace.path()).mkpath(QStringLiteral("outside")));
        ASSERT_TRUE(writeFile(path("outside/a.pem"), "new certificate"));
        dialog->setCertificateChooser([this](QWidget *, const QString &folder) {
            openedIn.append(folder);
            return chosen;
        });
    }

    QString path(const char *relative) const
    {
        return workspace.filePath(QString::fromUtf8(relative));
    }
    QString certificates() const { return context.settings.documents.certificates; }
    QString target() const { return certificates() + QStringLiteral("/a.pem"); }

    QString chosen;
    QStringList openedIn;
};

struct BrowseCase
{
    const char *name;
    const char *chosen;  // under the workspace; null: the user cancels the file dialog
    const char *present; // Certificates/a.pem before: null none, "/" a folder of that name
    bool answer;         // to the overwrite question
    bool asked;
    const char *box;         // the text box afterwards
    const char *targetAfter; // Certificates/a.pem afterwards: null none or not a file
    bool error;
};
void PrintTo(const BrowseCase &c, std::ostream *os)
{
    *os << c.name;
}

constexpr const char *kBefore = "before.pem";
constexpr const char *kPlant = "PROJECTS/Plant/Certificates/a.pem";

const BrowseCase kBrowseCases[] = {
    {"NewFileIsCopied", "outside/a.pem", nullptr, false, false, "a.pem", "new certificate", false},
    {"FileAlreadyInCertificates", kPlant, "kept certificate", false, false, "a.pem",
     "kept certificate", false},
    {"SameFileByAnotherPath", "PROJECTS/Plant/Certificates/../Certificates/a.pem",
     "kept certificate", false, false, "a.pem", "kept certificate", false},
    {"OverwriteAnsweredYes", "outside/a.pem", "old certificate", true, true, "a.pem",
     "new certificate", false},
    {"OverwriteAnsweredNo", "outside/a.pem", "old certificate", false, true, kBefore,
     "old certificate", false},
    {"FileDialogCancelled", nullptr, nullptr, false, false, kBefore, nullptr, false},
    {"ChosenFileDoesNotExist", "outside/none.pem", nullptr, false, false, kBefore, nullptr, false},
    // The copy fails (a folder stands where the file would go): reported with the file and
    // the cause, and the box keeps its name so the compile does not take a stale file.
    {"FailedCopyIsReported", "outside/a.pem", "/", true, true, kBefore, nullptr, true},
};

class Browse : public Certificates, public ::testing::WithParamInterface<BrowseCase>
{
};

TEST_P(Browse, CopiesIntoCertificatesAndFillsTheBox)
{
    const BrowseCase &c = GetParam();
    if (c.present && QByteArray(c.present) == "/") {
        ASSERT_TRUE(QDir().mkpath(target()));
    } else if (c.present) {
        ASSERT_TRUE(QDir().mkpath(certificates()));
        ASSERT_TRUE(writeFile(target(), c.present));
    }
    chosen = c.chosen ? path(c.chosen) : QString();
    messages.answers = {c.answer};
    QLineEdit *box = edit("E_TLS_CA_Cert");
    box->setText(QString::fromLatin1(kBefore));

    get<QPushButton>("Btn_TLS_CA_Cert")->click();

    EXPECT_EQ(openedIn, QStringList{certificates()});
    EXPECT_TRUE(QFileInfo(certificates()).isDir()) << "the folder is made before the dialog";
    EXPECT_EQ(box->text(), QLatin1String(c.box));
    if (c.targetAfter) {
        EXPECT_EQ(readFile(target()), QByteArray(c.targetAfter));
    } else {
        EXPECT_FALSE(QFileInfo(target()).isFile());
    }
    QStringList expected;
    if (c.asked)
        expected.append(kQuestion);
    if (c.error) {
        ASSERT_EQ(messages.shown.size(), expected.size() + 1);
        const FakeMessageSink::Shown &shown = messages.shown.last();
        EXPECT_EQ(shown.kind, FakeMessageSink::Kind::Error);
        EXPECT_TRUE(shown.text.contains(QDir::toNativeSeparators(path("outside/a.pem"))))
            << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(QDir::toNativeSeparators(target())))
            << shown.text.toStdString();
    } else {
        EXPECT_EQ(messages.texts(), expected);
    }
    if (c.asked) {
        EXPECT_EQ(messages.shown.first().kind, FakeMessageSink::Kind::Question);
    }
}

INSTANTIATE_TEST_SUITE_P(ParGenDialog, Browse, ::testing::ValuesIn(kBrowseCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Each of the four browse buttons fills its own box.
TEST_F(Certificates, EachButtonFillsItsBox)
{
    chosen = path("outside/a.pem");
    const char *const pairs[][2] = {{"Btn_TLS_Server_Cert", "E_TLS_Server_Cert"},
                                    {"Btn_TLS_CA_Cert", "E_TLS_CA_Cert"},
                                    {"Btn_TLS_Client_Cert", "E_TLS_Client_Cert"},
                                    {"Btn_TLS_Client_Cert_Key", "E_TLS_Client_Cert_Key"}};
    for (const auto &[button, box] : pairs) {
        for (const auto &[otherButton, otherBox] : pairs)
            edit(otherBox)->clear();
        messages.answers = {true};

        get<QPushButton>(button)->click();

        for (const auto &[otherButton, otherBox] : pairs)
            EXPECT_EQ(edit(otherBox)->text(), otherBox == box ? QStringLiteral("a.pem") : QString())
                << button << " " << otherBox;
    }
}

// The file dialog starts in the Certificates folder of the configuration open now, and the
// file goes there, even when another configuration was open when the dialog was made.
TEST_F(Certificates, FollowsTheConfigurationOpenNow)
{
    ASSERT_TRUE(QDir(context.settings.projectsFolder).mkpath(QStringLiteral("Plant2")));
    openConfiguration(context.settings, QStringLiteral("Plant2"));
    chosen = path("outside/a.pem");

    get<QPushButton>("Btn_TLS_Server_Cert")->click();

    EXPECT_EQ(openedIn, QStringList{certificates()});
    EXPECT_TRUE(certificates().contains(QStringLiteral("Plant2")));
    EXPECT_EQ(readFile(target()), QByteArray("new certificate"));
    EXPECT_FALSE(QFileInfo::exists(path("PROJECTS/Plant/Certificates")));
}

} // namespace
