#include "app/ui/main_window.h"

#include "app/ui/about_dialog.h"
#include "app/ui/button_icons.h"
#include "app/ui/clickable_label.h"
#include "app/ui/new_project_dialog.h"
#include "app/ui/open_conf_dialog.h"
#include "app/ui/soft_options_dialog.h"
#include "app/version_check.h"
#include "app/version_timer.h"
#include "broker/ui/broker_connection_tools.h"
#include "canopen/eds_writer.h"
#include "canopen/ui/device_library_dialog.h"
#include "canopen/ui/pdo_dialog.h"
#include "canopen/ui/sdo_client_dialog.h"
#include "canopen/ui/sdo_server_dialog.h"
#include "check/data_array_map.h"
#include "check/ui/project_check_window.h"
#include "common/document_paths.h"
#include "common/grid_table_model.h"
#include "common/maker_site.h"
#include "common/product.h"
#include "common/settings_file.h"
#include "common/ui/background_work.h"
#include "common/ui/common_look.h"
#include "common/ui/enter_key.h"
#include "common/ui/fitted_text.h"
#include "common/ui/grid_view.h"
#include "common/ui/step_button.h"
#include "common/ui/title_panel.h"
#include "common/ui/ui_language.h"
#include "common/workspace.h"
#include "compare/ui/compare_window.h"
#include "lang/language_file.h"
#include "mqtt/ui/mqtt_set_topic_dialog.h"
#include "mqtt/ui/topic_template_dialog.h"
#include "platform/qt_http_client.h"
#include "platform/ui/desktop_url_opener.h"
#include "platform/ui/message_box_sink.h"
#include "project/project.h"
#include "project/project_folder.h"
#include "report/commissioning_report.h"
#include "settings/ui/par_gen_dialog.h"
#include "update/ui/update_dialog.h"
#include "update/update_service.h"
#include "virtual_gateway/ui/virtual_gateway_window.h"

// Qt
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

// standard
#include <algorithm>

namespace {

using ButtonIcons::Picture;

// The step labels stand at left 16, the step buttons at left 80, each button 16 px above its
// label; the steps are 44 px apart.
constexpr int kStepLabelLeft = 16;
constexpr int kStepButtonLeft = 80;
constexpr int kFirstStepTop = 128;
constexpr int kStepPitch = 44;
constexpr int kButtonAboveLabel = 16;
// The step labels end before the buttons; the configuration labels stay inside their frame.
constexpr int kStepLabelWidth = kStepButtonLeft - kStepLabelLeft - 4;
constexpr int kConfigurationLabelWidth = 348 - 2 * 6;

constexpr int stepLabelTop(int step)
{
    return kFirstStepTop + (step - 1) * kStepPitch;
}

constexpr int stepButtonTop(int step)
{
    return stepLabelTop(step) - kButtonAboveLabel;
}

void setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

// A label of a fixed width, one line high; its text is fitted into it.
void fixWidth(QLabel *label, int width)
{
    label->setFixedSize(width, label->fontMetrics().height());
}

// What a save-file dialog of the main window asks: its object name, its title (none for the
// platform's own), the file type and its suffix, and whether it asks before a file is replaced.
struct SaveFileQuestion
{
    const char *objectName;
    QString title;
    QString filter;
    QString suffix;
    bool confirmReplace;
};

// Asks where a file goes, in folder, starting from proposed; the chosen path, or an empty text
// when the user cancels.
QString askForSaveFile(QWidget *parent, const SaveFileQuestion &question, const QString &folder,
                       const QString &proposed)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QLatin1String(question.objectName));
    if (!question.title.isEmpty())
        dialog.setWindowTitle(question.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(question.filter);
    dialog.setDefaultSuffix(question.suffix);
    dialog.setDirectory(folder);
    dialog.selectFile(proposed);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !question.confirmReplace);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

TFDizazuredoeFirmWare::TFDizazuredoeFirmWare(const QString &workspace, MessageSink *messages,
                                             QWidget *parent)
    : QWidget(parent)
{
    if (!messages) {
        m_ownMessages = std::make_unique<MessageBoxSink>(this);
        messages = m_ownMessages.get();
    }
    m_context.messages = messages;
    // The real network and browser; tests put their own into the context.
    m_ownHttp = std::make_unique<QtHttpClient>();
    m_ownUrls = std::make_unique<DesktopUrlOpener>();
    m_context.http = m_ownHttp.get();
    m_context.urls = m_ownUrls.get();

    FormCreate(workspace);
    // Every dialog reads the product code and the string table in its own creation, so the
    // dialogs come only after the main window is complete.
    createDialogs();

    // Shown once the event loop runs, over the main window.
    if (!m_settingsLoad.ok())
        QMetaObject::invokeMethod(
            this, [this] { Report_Settings_Load_Error(); }, Qt::QueuedConnection);
}

TFDizazuredoeFirmWare::~TFDizazuredoeFirmWare() = default;

void TFDizazuredoeFirmWare::FormCreate(const QString &workspace)
{
    AppSettings &settings = m_context.settings;

    // 1. The string table exists with the context; it is built in step 7.
    // 2. The controls and the window size.
    createControls();

    // 3. Workspace folders.
    setWorkspace(settings, workspace);
    createWorkspaceFolders(settings);

    // 4. Application settings, each value with its own default.
    m_settingsLoad = loadSettingsFile(settingsFilePath(settings), settings);

    // 5. The version timer runs only when both internet options are on.
    Set_Update_Timer(settings.enableInternet && settings.enableUpdate);

    // 6. Fixed texts.
    setWindowTitle(Product::windowTitle());
    m_title->setCode(Product::code());
    m_title->setDescription(Product::description());

    // 7. String table in the remembered language, and the translation of the other texts.
    Load_Language(m_context.strings, settings.languageFolder, settings.language);
    UiLanguage::apply(settings.language);

    // 8. The last configuration, when its folder still exists.
    Restore_Last_Configuration();

    // 9. Texts of the controls.
    Set_Lang();

    // 10. Document paths of the open configuration.
    Set_Files(settings);

    // 11. The row clipboard of the table editors starts empty.
    m_context.rowClipboard.clear();
}

void TFDizazuredoeFirmWare::createControls()
{
    setObjectName(QStringLiteral("TFDizazuredoeFirmWare"));
    CommonLook::apply(this);
    // A fixed window with only the close icon in its title bar.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);

    m_title = new TitlePanel(this);
    m_title->setGeometry(0, 0, kClientWidth, TitlePanel::kHeight);

    m_llUpdate = new QLabel(this);
    m_llUpdate->setObjectName(QStringLiteral("LL_Update"));
    m_llUpdate->setTextFormat(Qt::RichText);
    m_llUpdate->setOpenExternalLinks(false);
    m_llUpdate->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_llUpdate->move(230, 46);
    m_llUpdate->hide();
    connect(m_llUpdate, &QLabel::linkActivated, this, &TFDizazuredoeFirmWare::LL_UpdateLinkClick);

    const auto pictureButton = [this](const char *name, int left, const QIcon &picture,
                                      QRect frame = QRect(0, 8, 50, 50)) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(frame.translated(left, 0));
        button->setIcon(picture);
        button->setIconSize(QSize(32, 32));
        button->setAutoRaise(true);
        EnterKey::pressesButton(button);
        connect(button, &QToolButton::clicked, this, [this, button] { Btn_Click(button); });
        return button;
    };
    m_info = pictureButton("Btn_Info", 516, ButtonIcons::icon(Picture::Information));
    m_opz = pictureButton("Btn_Opz", 574, ButtonIcons::icon(Picture::Options));
    m_close = pictureButton("Btn_Close", 632, ButtonIcons::icon(Picture::Close));
    // Our own buttons beside them are smaller and sit higher, so that the notice of a newer
    // version (LL_Update, under them at top 46) is never covered.
    const QRect kSideButton(0, 5, 40, 40);
    // The project check sits beside the information button, outside the eight steps.
    m_check = pictureButton("Btn_Project_Check", 458, ButtonIcons::icon(Picture::ProjectCheck),
                            kSideButton);
    // The virtual gateway beside it: the configuration's images run against a broker.
    m_gatewayButton = pictureButton("Btn_Virtual_Gateway", 400,
                                    ButtonIcons::icon(Picture::VirtualGateway), kSideButton);
    // The compare beside it: the open configuration against another one.
    m_compareButton =
        pictureButton("Btn_Compare", 342, ButtonIcons::icon(Picture::Compare), kSideButton);
    // The device library beside it: data sheets of the other devices on the bus.
    m_libraryButton = pictureButton("Btn_Device_Library", 284,
                                    ButtonIcons::icon(Picture::DeviceLibrary), kSideButton);
    // And the commissioning report beside that.
    m_report = pictureButton("Btn_Report", 226, ButtonIcons::icon(Picture::Report), kSideButton);

    m_begin = CommonLook::label(this, "L_Begin", kStepLabelLeft, 84, true);
    m_shape2 = new QFrame(this);
    m_shape2->setObjectName(QStringLiteral("Shape2"));
    m_shape2->setFrameShape(QFrame::Box);
    m_shape2->setFrameShadow(QFrame::Plain);
    m_shape2->setGeometry(kStepButtonLeft, 70, 348, 36);
    m_nameConf = CommonLook::label(this, "L_Name_Conf", kStepButtonLeft + 6, 73);
    m_nameConfL2 = CommonLook::label(this, "L_Name_Conf_L2", kStepButtonLeft + 6, 89, true);
    fixWidth(m_begin, kStepLabelWidth);
    fixWidth(m_nameConf, kConfigurationLabelWidth);
    fixWidth(m_nameConfL2, kConfigurationLabelWidth);

    for (int step = 1; step <= 8; ++step) {
        const QByteArray name = "L_Step_" + QByteArray::number(step);
        QLabel *label =
            CommonLook::label(this, name.constData(), kStepLabelLeft, stepLabelTop(step), true);
        fixWidth(label, kStepLabelWidth);
        m_stepLabels.append(label);
    }

    const auto stepButton = [this](const char *name, int step, int left, Picture picture) {
        auto *button = new StepButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(left, stepButtonTop(step), StepButton::kWidth, StepButton::kHeight);
        button->setIcon(ButtonIcons::icon(picture));
        connect(button, &QPushButton::clicked, this, [this, button] { Btn_Click(button); });
        return button;
    };
    m_new = stepButton("Btn_New", 1, kStepButtonLeft, Picture::NewConfiguration);
    m_open = stepButton("Btn_Open", 1, 258, Picture::OpenConfiguration);
    m_prmGen = stepButton("Btn_Prm_Gen", 2, kStepButtonLeft, Picture::Communication);
    m_mqttSetTopic = stepButton("Btn_MQTT_Set_Topic", 3, kStepButtonLeft, Picture::MqttTopics);
    m_sdoServer = stepButton("Btn_SDO_Server_CANopen", 4, kStepButtonLeft, Picture::SdoServer);
    m_sdoClient = stepButton("Btn_SDO_Client_CANopen", 5, kStepButtonLeft, Picture::SdoClient);
    m_pdo = stepButton("Btn_PDO_CANopen", 6, kStepButtonLeft, Picture::PdoAccess);
    m_eds = stepButton("Btn_CANopen_EDS", 7, kStepButtonLeft, Picture::EdsFile);
    m_createBin = stepButton("Btn_CreateBin", 8, kStepButtonLeft, Picture::UpdateDevice);

    // The maker's web address, on the line of step 8.
    m_varnex = new ClickableLabel(this);
    m_varnex->setObjectName(QStringLiteral("L_Varnex"));
    m_varnex->move(565, stepLabelTop(8));
    connect(m_varnex, &ClickableLabel::clicked, this, &TFDizazuredoeFirmWare::L_VarnexClick);
    QFont linkFont = m_varnex->font();
    linkFont.setUnderline(true);
    m_varnex->setFont(linkFont);
    QPalette linkPalette = m_varnex->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    m_varnex->setPalette(linkPalette);
    m_varnex->setCursor(Qt::PointingHandCursor);
    setLabelText(m_varnex, m_context.makerSite.host());

    m_shape1 = new QFrame(this);
    m_shape1->setObjectName(QStringLiteral("Shape1"));
    m_shape1->setGeometry(10, m_createBin->y() + 51, 674, 1);
    QPalette rulePalette = m_shape1->palette();
    rulePalette.setColor(QPalette::Window, QColor(160, 160, 160));
    m_shape1->setPalette(rulePalette);
    m_shape1->setAutoFillBackground(true);

    // The check reads the context at every tick: the maker's site and the HTTP client may
    // be set after the window was built.
    m_timerUpdate = new VersionTimer(
        [this] { return m_context.http && Check_Version(*m_context.http, m_context.makerSite); },
        VersionTimer::kFirstInterval, VersionTimer::kRepeatInterval, this);
    m_timerUpdate->setObjectName(QStringLiteral("Timer_Update"));
    connect(m_timerUpdate, &VersionTimer::checked, this,
            &TFDizazuredoeFirmWare::Show_Update_Notice);

    // Centred on the screen.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFDizazuredoeFirmWare::createDialogs()
{
    // Created once, in this order, and never destroyed before the main window.
    m_parGen = new TFParGen(m_context, this);
    m_parGen->setConnectionTools(std::make_unique<BrokerConnectionTools>());
    m_newProject = new TFNew_Project(m_context, this);
    m_openConf = new TFOpenConf(m_context, this);
    m_about = new TFAbout(m_context, this);
    m_softOptions = new TFSoftOptions(m_context, *m_timerUpdate, this);
    connect(m_softOptions, &TFSoftOptions::languageChanged, this,
            &TFDizazuredoeFirmWare::Change_Language);
    m_setTopic = new TFMQTT_Set_Topic(m_context, this);
    m_boot = new TFBoot(m_context, this);
    m_topicTemplate = new TFTopicTemplate(m_context, this);
    m_setTopic->setTemplateDialog(m_topicTemplate);
    m_pdoAccess = new TFSet_PDO_Access(m_context, this);
    m_sdoClientAccess = new TFSet_SDO_Client_Access(m_context, this);
    m_sdoServerAccess = new TFSet_SDO_Server_Access(m_context, this);
    // Rows picked from a device take the bytes no other document uses.
    m_pdoAccess->setUsedBytesSource(
        [this](bool outArea) { return usedBytesOutside(ProjectFile::Pdo, outArea); });
    m_sdoClientAccess->setUsedBytesSource(
        [this](bool outArea) { return usedBytesOutside(ProjectFile::SdoClient, outArea); });
}

std::bitset<1440> TFDizazuredoeFirmWare::usedBytesOutside(ProjectFile document, bool outArea) const
{
    std::bitset<1440> used;
    const Project project = Project::load(m_context.settings.projectFolder);
    const DataArrayMap map = DataArrayMap::build(project);
    const DataArea area = outArea ? DataArea::Out : DataArea::In;
    for (int byte = 0; byte < kDataArraySize; ++byte)
        for (const DataUse &use : map.uses(area, byte))
            if (dataTableInfo(use.table).document != document)
                used.set(size_t(byte));
    return used;
}

void TFDizazuredoeFirmWare::Restore_Last_Configuration()
{
    AppSettings &settings = m_context.settings;
    const QString &name = settings.configurationName;
    // A name read from the settings file must stand for a folder directly in PROJECTS.
    if (isPlainEntryName(name) && QFileInfo(joinPath(settings.projectsFolder, name)).isDir())
        openConfiguration(settings, name);
    else
        closeConfiguration(settings);
}

void TFDizazuredoeFirmWare::Show_Configuration_Labels()
{
    const StringTable &s = m_context.strings;
    const AppSettings &settings = m_context.settings;
    if (!settings.configurationName.isEmpty()) {
        FittedText::set(m_nameConf, s[11]);
        FittedText::set(m_nameConfL2, settings.configurationName);
    } else {
        FittedText::set(m_nameConf, s[9]);
        FittedText::set(m_nameConfL2, s[10]);
    }
}

void TFDizazuredoeFirmWare::Set_Lang()
{
    const StringTable &s = m_context.strings;
    FittedText::set(m_begin, s[0]);
    for (int step = 1; step <= 8; ++step)
        FittedText::set(m_stepLabels.at(step - 1), s[step]);
    m_info->setToolTip(s[12]);
    m_opz->setToolTip(s[13]);
    m_close->setToolTip(s[14]);
    m_check->setToolTip(tr("Project Check: every problem of the configuration and "
                           "the map of its data array"));
    m_gatewayButton->setToolTip(tr("Virtual Gateway: the compiled images run against "
                                   "an MQTT broker, before the hardware exists"));
    m_compareButton->setToolTip(s[5050]);
    m_libraryButton->setToolTip(tr("Device Library: the data sheets (EDS) of the other devices "
                                   "on the bus, to pick their objects in the SDO client and PDO "
                                   "tables"));
    m_report->setToolTip(tr("Report...: the commissioning report of the configuration "
                            "as a PDF file"));

    const struct
    {
        StepButton *button;
        int caption;
        int hint;
    } steps[] = {{m_new, 15, 22},          {m_open, 16, 23},      {m_prmGen, 20, 24},
                 {m_mqttSetTopic, 21, 25}, {m_sdoServer, 35, 36}, {m_sdoClient, 37, 38},
                 {m_pdo, 39, 40},          {m_eds, 41, 42},       {m_createBin, 17, 26}};
    // A button alone on its row widens for a longer caption, up to the width of the frame of
    // the configuration name above the steps; the two of step 1 keep theirs side by side.
    for (const auto &step : steps) {
        if (step.button != m_new && step.button != m_open)
            step.button->resize(std::clamp(step.button->widthFor(s[step.caption]),
                                           int(StepButton::kWidth), m_shape2->width()),
                                StepButton::kHeight);
        FittedText::set(step.button, s[step.caption], s[step.hint]);
    }

    Show_Configuration_Labels();
}

void TFDizazuredoeFirmWare::Change_Language()
{
    Set_Lang();
    m_parGen->Set_Lang();
    m_newProject->Set_Lang();
    m_openConf->Set_Lang();
    m_softOptions->Set_Lang();
    m_boot->Set_Lang();
    m_setTopic->Set_Lang();
    m_topicTemplate->Set_Lang();
    m_pdoAccess->Set_Lang();
    m_sdoClientAccess->Set_Lang();
    m_sdoServerAccess->Set_Lang();
}

void TFDizazuredoeFirmWare::Btn_Click(QAbstractButton *sender)
{
    if (sender == m_new)
        return Create_New_Project();
    if (sender == m_open)
        return Open_Project();
    if (sender == m_close) {
        close();
        return;
    }
    if (sender == m_info)
        return Show_About();
    if (sender == m_opz)
        return Show_Options();
    if (sender == m_libraryButton)
        return Show_Device_Library();
    if (!m_context.settings.isConfigurationOpen()) {
        m_context.messages->error(m_context.strings[18]);
        return;
    }
    if (sender == m_check)
        return Show_Project_Check();
    if (sender == m_gatewayButton)
        return Show_Virtual_Gateway();
    if (sender == m_compareButton)
        return Show_Compare();
    if (sender == m_report)
        return Save_Report();
    if (sender == m_prmGen)
        return Show_ParGen();
    if (sender == m_mqttSetTopic)
        return Show_MQTT_Set_Topic();
    if (sender == m_pdo)
        return Show_PDO_Access();
    if (sender == m_sdoClient)
        return Show_SDO_Client_Access();
    if (sender == m_sdoServer)
        return Show_SDO_Server_Access();
    if (sender == m_eds)
        return Build_EDS_File();
    if (sender == m_createBin)
        return Update_Device();
}

void TFDizazuredoeFirmWare::Create_New_Project()
{
    if (m_newProject->exec() == QDialog::Accepted)
        Show_Configuration_Labels();
}

void TFDizazuredoeFirmWare::Open_Project()
{
    if (m_openConf->exec() != QDialog::Accepted)
        return;
    // An empty choice leaves no configuration open.
    openConfiguration(m_context.settings, m_openConf->Name_Conf());
    Show_Configuration_Labels();
}

// The dialogs of the steps below are built separately; until each is, its button passes the guard
// and opens nothing.
void TFDizazuredoeFirmWare::Show_About()
{
    m_about->exec();
}

void TFDizazuredoeFirmWare::Show_Options()
{
    if (m_softOptions->exec() != QDialog::Accepted)
        return;
    const AppSettings &settings = m_context.settings;
    const Status saved = Save_Setting(settingsFilePath(settings), settings);
    if (!saved)
        m_context.messages->error(saved.error().message);
    Set_Update_Timer(settings.enableInternet && settings.enableUpdate);
}

// A settings document that cannot be read is reported and the dialog stays shut.
void TFDizazuredoeFirmWare::Show_ParGen()
{
    m_parGen->execute();
}

// A table editor opens only on a document it could read; a damaged one was reported by its
// FormShow.
void TFDizazuredoeFirmWare::Show_MQTT_Set_Topic()
{
    if (m_setTopic->FormShow())
        m_setTopic->exec();
}

void TFDizazuredoeFirmWare::Show_PDO_Access()
{
    if (m_pdoAccess->FormShow())
        m_pdoAccess->exec();
}

void TFDizazuredoeFirmWare::Show_SDO_Client_Access()
{
    if (m_sdoClientAccess->FormShow())
        m_sdoClientAccess->exec();
}

void TFDizazuredoeFirmWare::Show_SDO_Server_Access()
{
    if (m_sdoServerAccess->FormShow())
        m_sdoServerAccess->exec();
}

void TFDizazuredoeFirmWare::Show_Project_Check()
{
    if (!m_projectCheck)
        m_projectCheck = new ProjectCheckWindow(
            m_context.strings, [this](const EditorPlace &place) { Open_Editor_At(place); }, this);
    m_projectCheck->Check_Project(m_context.settings.projectFolder);
    m_projectCheck->exec();
}

void TFDizazuredoeFirmWare::Show_Compare()
{
    if (!m_compare)
        m_compare = new CompareWindow(m_context.strings, this);
    m_compare->Set_Lang();
    m_compare->FormShow(m_context.settings.projectFolder, m_context.settings.projectsFolder);
    m_compare->exec();
}

void TFDizazuredoeFirmWare::Show_Virtual_Gateway()
{
    if (!m_virtualGateway)
        m_virtualGateway = new VirtualGatewayWindow(this);
    m_virtualGateway->setProject(m_context.settings.projectFolder);
    m_virtualGateway->exec();
    m_virtualGateway->stop();
}

void TFDizazuredoeFirmWare::Show_Device_Library()
{
    DeviceLibraryDialog library(m_context.settings.libraryFolder, *m_context.messages, this);
    library.exec();
}

// The editor of the place's document: the settings dialog with its field in view and focused,
// a table editor with the place's row current.
void TFDizazuredoeFirmWare::Open_Editor_At(const EditorPlace &place)
{
    switch (place.document) {
    case ProjectFile::ParGen:
        if (QWidget *control = m_parGen->elementControl(place.field))
            // Runs once the dialog's own loop has started, so the field is shown by then.
            QTimer::singleShot(0, control, [this, control] {
                m_parGen->CPG()->ensureWidgetVisible(control);
                control->setFocus(Qt::OtherFocusReason);
            });
        return Show_ParGen();
    case ProjectFile::MqttSetTopic:
        return Show_Table_At(m_setTopic, place);
    case ProjectFile::SdoServer:
        return Show_Table_At(m_sdoServerAccess, place);
    case ProjectFile::SdoClient:
        return Show_Table_At(m_sdoClientAccess, place);
    case ProjectFile::Pdo:
        return Show_Table_At(m_pdoAccess, place);
    }
}

void TFDizazuredoeFirmWare::Show_Table_At(GridEditorDialog *dialog, const EditorPlace &place)
{
    if (!dialog->FormShow())
        return;
    // A finding of a whole table shows that table; one of a row makes the row current too.
    if (place.table)
        dialog->pages()->setCurrentIndex(dataTableInfo(*place.table).documentTable);
    if (place.table && place.row > 0) {
        const int page = dataTableInfo(*place.table).documentTable;
        const QModelIndex cell =
            dialog->model(page)->cellIndex(place.row, place.column > 0 ? place.column : 1);
        dialog->grid(page)->setCurrentIndex(cell);
        dialog->grid(page)->scrollTo(cell, QAbstractItemView::PositionAtCenter);
    }
    dialog->exec();
}

QString TFDizazuredoeFirmWare::proposedEdsFile() const
{
    return joinPath(m_context.settings.projectFolder, Eds::fileName());
}

QString TFDizazuredoeFirmWare::chooseEdsFile(const QString &proposed)
{
    if (m_chooseEdsFile)
        return m_chooseEdsFile(proposed);
    return askForSaveFile(this,
                          {"SaveDialog_EDS", QString(), tr("Electronic Data Sheet (*.eds)"),
                           QStringLiteral("eds"), false},
                          m_context.settings.projectFolder, proposed);
}

void TFDizazuredoeFirmWare::writeChosenFile(const QString &chosen,
                                            const std::function<Status()> &write,
                                            const QString &notWritten, const QString &written)
{
    const QString file = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
    Status status;
    if (const QString owned = projectFileAt(m_context.settings.projectFolder, chosen);
        !owned.isEmpty())
        status = Error{tr("It is the project's own %1; choose another name.").arg(owned)};
    else
        status = write();
    if (!status) {
        m_context.messages->error(notWritten.arg(file, status.error().message));
        return;
    }
    m_context.messages->information(written.arg(file));
}

// The data sheet of the open configuration, proposed under its own name in the project folder;
// an existing file is replaced without asking. The written file is confirmed with its full
// path, and a file that was not written is named in the failure. A name that is one of the
// project's own files is refused, so the step never overwrites a document or an image.
void TFDizazuredoeFirmWare::Build_EDS_File()
{
    const QString projectFolder = m_context.settings.projectFolder;
    const QString chosen = chooseEdsFile(proposedEdsFile());
    if (chosen.isEmpty())
        return;
    writeChosenFile(
        chosen, [&] { return Write_EDS_File(chosen, projectFolder, QDateTime::currentDateTime()); },
        tr("The EDS file %1 was not written.\n%2"), tr("The EDS file was written:\n%1"));
}

QString TFDizazuredoeFirmWare::chooseReportFile(const QString &proposed)
{
    if (m_chooseReportFile)
        return m_chooseReportFile(proposed);
    return askForSaveFile(this,
                          {"SaveDialog_Report", tr("Report..."), tr("PDF document (*.pdf)"),
                           QStringLiteral("pdf"), true},
                          m_context.settings.projectFolder, proposed);
}

// The report is proposed beside the documents, under the configuration's name; the written
// file is confirmed with its full path, and a report that was not written is said with the
// reason, the old file at that place kept.
void TFDizazuredoeFirmWare::Save_Report()
{
    const QString projectFolder = m_context.settings.projectFolder;
    const QString chosen = chooseReportFile(
        joinPath(projectFolder, m_context.settings.configurationName + QStringLiteral(".pdf")));
    if (chosen.isEmpty())
        return;
    ReportOptions options;
    if (QLocale::system().measurementSystem() == QLocale::ImperialUSSystem)
        options.pageSize = QPageSize::Letter;
    // A full configuration's report takes seconds: it is written beside the windows, from
    // copies of what it needs.
    const StringTable strings = m_context.strings;
    writeChosenFile(
        chosen,
        [&] {
            return BackgroundWork::run(this, tr("Writing the report..."), [=] {
                return writeCommissioningReport(projectFolder, chosen, strings, options);
            });
        },
        tr("The report %1 was not written.\n%2"), tr("The report was written:\n%1"));
}

// Compiles the open configuration, writes both images into its bin folder and opens the
// update dialog; a refused compile or a failed write is shown and the dialog stays shut.
void TFDizazuredoeFirmWare::Update_Device()
{
    if (const Status written = UpdateService::writeImages(m_context.settings.projectFolder);
        !written) {
        m_context.messages->error(written.error().message);
        return;
    }
    m_boot->Form_Type = TFBoot::kEthernetMode;
    m_boot->exec();
}

void TFDizazuredoeFirmWare::Set_Update_Timer(bool enabled)
{
    // Enabling a running timer changes nothing; enabling a stopped one starts a full interval.
    m_timerUpdate->setEnabled(enabled);
}

bool TFDizazuredoeFirmWare::isUpdateTimerEnabled() const
{
    return m_timerUpdate->isEnabled();
}

void TFDizazuredoeFirmWare::Show_Update_Notice(bool newerVersion)
{
    if (newerVersion) {
        m_llUpdate->setText(linkHtml(downloadPageUrl(m_context.makerSite), m_context.strings[19]));
        m_llUpdate->adjustSize();
        // Beside the product description and clear of the information button: a longer text
        // (another language) starts further left.
        const QLabel *desc = m_title->L_SW_Desc();
        const int left = std::max(desc->x() + desc->sizeHint().width() + 8,
                                  std::min(230, m_info->x() - 4 - m_llUpdate->width()));
        m_llUpdate->move(left, 46);
        m_llUpdate->show();
    } else {
        m_llUpdate->hide();
    }
}

void TFDizazuredoeFirmWare::LL_UpdateLinkClick(const QString &link)
{
    if (m_context.urls)
        m_context.urls->open(QUrl(link));
}

void TFDizazuredoeFirmWare::L_VarnexClick()
{
    if (m_context.urls)
        m_context.urls->open(productPageUrl(m_context.makerSite));
}

void TFDizazuredoeFirmWare::Report_Settings_Load_Error()
{
    m_context.messages->error(m_settingsLoad.error().message +
                              tr("\nThe configurator starts with its default "
                                 "settings."));
}

void TFDizazuredoeFirmWare::FormClose()
{
    const Status saved = Save_Setting(settingsFilePath(m_context.settings), m_context.settings);
    if (!saved)
        m_context.messages->error(saved.error().message +
                                  tr("\nThe settings of this session are not kept."));
}

void TFDizazuredoeFirmWare::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}
