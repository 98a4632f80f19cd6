#pragma once

#include "base/result.h"
#include "common/app_context.h"

// Qt
#include <QWidget>

// standard
#include <bitset>
#include <functional>
#include <memory>

class QAbstractButton;
class QFrame;
class QLabel;
class QToolButton;
class ClickableLabel;
class StepButton;
class TFAbout;
class TFBoot;
class TFNew_Project;
class TFOpenConf;
class TFParGen;
class TFMQTT_Set_Topic;
class TFSet_PDO_Access;
class TFSet_SDO_Client_Access;
class TFSet_SDO_Server_Access;
class GridEditorDialog;
class CompareWindow;
class ProjectCheckWindow;
class VirtualGatewayWindow;
struct EditorPlace;
class TFSoftOptions;
class TFTopicTemplate;
class TitlePanel;
class VersionTimer;

// The main window: the numbered steps of configuring one gateway, each a button that opens
// a modal dialog. It owns the application context for the whole run and hands it to every
// dialog by reference.
class TFDizazuredoeFirmWare : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kClientWidth = 694;
    static constexpr int kClientHeight = 572;

    // Runs the start sequence on workspace. messages receives every message box of the run;
    // without one the real message boxes are used.
    explicit TFDizazuredoeFirmWare(const QString &workspace, MessageSink *messages = nullptr,
                                   QWidget *parent = nullptr);
    ~TFDizazuredoeFirmWare() override;

    AppContext &context() { return m_context; }
    const AppContext &context() const { return m_context; }

    // One handler for every button of the window.
    void Btn_Click(QAbstractButton *sender);
    // The string table applied to the controls of the main window.
    void Set_Lang();
    // The string table applied again to the main window and every dialog.
    void Change_Language();
    // Writes Dizazuredo.xml; a failure is shown, the window closes all the same.
    void FormClose();

    bool isUpdateTimerEnabled() const;
    // Shows the notice of a newer version in the title area, or hides it.
    void Show_Update_Notice(bool newerVersion);
    // Timer_Update: its tick (Timer_UpdateTimer) runs the version check.
    VersionTimer &versionTimer() { return *m_timerUpdate; }
    // The notice of a newer version and the maker's page, opened in the browser.
    void LL_UpdateLinkClick(const QString &link);
    void L_VarnexClick();

    // Asks where the EDS file goes, starting from the proposed path; the chosen path, or an
    // empty text when the user cancels. The program asks with a save-file dialog; tests answer
    // without one.
    using EdsFileChooser = std::function<QString(const QString &proposed)>;
    void setEdsFileChooser(EdsFileChooser chooser) { m_chooseEdsFile = std::move(chooser); }
    // The same for the PDF file of "Report...".
    void setReportFileChooser(EdsFileChooser chooser) { m_chooseReportFile = std::move(chooser); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate(const QString &workspace);
    void createControls();
    void createDialogs();
    void Restore_Last_Configuration();
    void Show_Configuration_Labels();
    void Set_Update_Timer(bool enabled);
    void Report_Settings_Load_Error();

    void Create_New_Project();
    void Open_Project();
    void Show_About();
    void Show_Options();
    void Show_ParGen();
    void Show_MQTT_Set_Topic();
    void Show_PDO_Access();
    void Show_SDO_Client_Access();
    void Show_SDO_Server_Access();
    void Build_EDS_File();
    // The EDS file the step proposes: the data sheet's own name in the project folder.
    QString proposedEdsFile() const;
    QString chooseEdsFile(const QString &proposed);
    void Update_Device();
    // "Report...": the commissioning report of the open configuration as a PDF file, on A4 or,
    // where the system measures in inches, on Letter paper.
    void Save_Report();
    QString chooseReportFile(const QString &proposed);
    // Writes the file the user chose with write, unless it is one of the project's own files;
    // the written file is confirmed with its full path (written's %1), a file that was not
    // written is named with the reason (notWritten's %1 and %2).
    void writeChosenFile(const QString &chosen, const std::function<Status()> &write,
                         const QString &notWritten, const QString &written);
    // The Project Check window of the open configuration; a double click there opens the
    // editor of a finding or byte through Open_Editor_At.
    void Show_Project_Check();
    // The Virtual Gateway window of the open configuration.
    void Show_Virtual_Gateway();
    // The "Compare with..." window of the open configuration.
    void Show_Compare();
    void Show_Device_Library();
    // The bytes of IN (false) or OUT (true) that the saved documents other than document use.
    std::bitset<1440> usedBytesOutside(ProjectFile document, bool outArea) const;
    void Open_Editor_At(const EditorPlace &place);
    // A table editor opened with the place's row (and cell) current on its page.
    void Show_Table_At(GridEditorDialog *dialog, const EditorPlace &place);

    AppContext m_context;
    std::unique_ptr<MessageSink> m_ownMessages;
    std::unique_ptr<HttpClient> m_ownHttp;
    std::unique_ptr<UrlOpener> m_ownUrls;
    EdsFileChooser m_chooseEdsFile;
    EdsFileChooser m_chooseReportFile;
    // The reason Dizazuredo.xml could not be read at start, shown once.
    Status m_settingsLoad;

    TitlePanel *m_title = nullptr;
    QLabel *m_begin = nullptr;
    QFrame *m_shape2 = nullptr;
    QLabel *m_nameConf = nullptr;
    QLabel *m_nameConfL2 = nullptr;
    QList<QLabel *> m_stepLabels;
    QToolButton *m_info = nullptr;
    QToolButton *m_opz = nullptr;
    QToolButton *m_close = nullptr;
    QToolButton *m_check = nullptr;
    QToolButton *m_gatewayButton = nullptr;
    QToolButton *m_compareButton = nullptr;
    QToolButton *m_libraryButton = nullptr;
    QToolButton *m_report = nullptr;
    StepButton *m_new = nullptr;
    StepButton *m_open = nullptr;
    StepButton *m_prmGen = nullptr;
    StepButton *m_mqttSetTopic = nullptr;
    StepButton *m_sdoServer = nullptr;
    StepButton *m_sdoClient = nullptr;
    StepButton *m_pdo = nullptr;
    StepButton *m_eds = nullptr;
    StepButton *m_createBin = nullptr;
    ClickableLabel *m_varnex = nullptr;
    QLabel *m_llUpdate = nullptr;
    QFrame *m_shape1 = nullptr;
    VersionTimer *m_timerUpdate = nullptr;

    TFParGen *m_parGen = nullptr;
    ProjectCheckWindow *m_projectCheck = nullptr;
    VirtualGatewayWindow *m_virtualGateway = nullptr;
    CompareWindow *m_compare = nullptr;
    TFNew_Project *m_newProject = nullptr;
    TFOpenConf *m_openConf = nullptr;
    TFAbout *m_about = nullptr;
    TFSoftOptions *m_softOptions = nullptr;
    TFBoot *m_boot = nullptr;
    TFMQTT_Set_Topic *m_setTopic = nullptr;
    TFTopicTemplate *m_topicTemplate = nullptr;
    TFSet_PDO_Access *m_pdoAccess = nullptr;
    TFSet_SDO_Client_Access *m_sdoClientAccess = nullptr;
    TFSet_SDO_Server_Access *m_sdoServerAccess = nullptr;
};
