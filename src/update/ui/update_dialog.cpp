#include "update/ui/update_dialog.h"

#include "app/app_context.h"
#include "app/ui/common_look.h"
#include "app/ui/title_panel.h"
#include "common/product.h"
#include "common/value_helpers.h"
#include "platform/icmp_echo.h"
#include "platform/message_sink.h"
#include "platform/program_runner.h"
#include "platform/wait_clock.h"
#include "update/update_job.h"
#include "update/updater_start.h"

// Qt
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>

namespace {

constexpr int kAddressPanelHeight = 57;
constexpr int kOptionsPanelHeight = 81;
constexpr int kButtonPanelHeight = 40;

QWidget *panel(QWidget *parent, const char *name, int height)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setFixedSize(TFBoot::kClientWidth, height);
    return widget;
}

} // namespace

UpdateServices UpdateServices::system()
{
    return UpdateServices{createSystemIcmpEcho(), std::make_unique<EventLoopWaitClock>(),
                          createSystemProgramRunner(), std::make_unique<EventLoopWaitClock>(),
                          Updater::kWaitLimitMs};
}

TFBoot::TFBoot(AppContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_services(UpdateServices::system())
{
    setObjectName(QStringLiteral("TFBoot"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    CommonLook::apply(this);

    m_title = new TitlePanel(this);
    m_title->setFixedWidth(kClientWidth);
    m_title->setCode(Product::code());

    m_addressPanel = panel(this, "P_IP_Address", kAddressPanelHeight);
    m_addressLabel = CommonLook::label(m_addressPanel, "L_IP_Address", 16, 8);
    static const char *const names[4] = {"E_IP1", "E_IP2", "E_IP3", "E_IP4"};
    for (int i = 0; i < 4; ++i) {
        m_ip[i] = new QLineEdit(QStringLiteral("0"), m_addressPanel);
        m_ip[i]->setObjectName(QString::fromLatin1(names[i]));
        m_ip[i]->setGeometry(16 + i * 56, 26, 41, 21);
        m_ip[i]->installEventFilter(this);
        if (i > 0) {
            QLabel *dot = CommonLook::label(m_addressPanel, "L_Dot", 16 + i * 56 - 11, 28, true);
            dot->setText(QStringLiteral("."));
        }
    }

    m_optionsPanel = panel(this, "P_Options", kOptionsPanelHeight);
    m_optionsLabel = CommonLook::label(m_optionsPanel, "L_Update_Option", 16, 6);
    m_options = new QComboBox(m_optionsPanel);
    m_options->setObjectName(QStringLiteral("CB_Update_Options"));
    m_options->setEditable(false);
    m_options->setGeometry(16, 24, 220, 22);
    m_readBack = new QCheckBox(m_optionsPanel);
    m_readBack->setObjectName(QStringLiteral("CB_Update_Option_Read_Back"));
    m_readBack->setChecked(true);
    m_readBack->setGeometry(16, 54, 300, 20);

    m_buttonPanel = panel(this, "P_Button", kButtonPanelHeight);
    m_update = new QPushButton(m_buttonPanel);
    m_update->setObjectName(QStringLiteral("Btn_Update"));
    m_update->setGeometry(kClientWidth - 8 - 170, 6, 170, 28);
    m_update->setAutoDefault(false);
    m_cancel = new QPushButton(m_buttonPanel);
    m_cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    m_cancel->setGeometry(kClientWidth - 8 - 170 - 8 - 110, 6, 110, 28);
    m_cancel->setAutoDefault(false);

    connect(m_update, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(m_ip[0], m_ip[1]);
    setTabOrder(m_ip[1], m_ip[2]);
    setTabOrder(m_ip[2], m_ip[3]);
    setTabOrder(m_ip[3], m_options);
    setTabOrder(m_options, m_readBack);
    setTabOrder(m_readBack, m_cancel);
    setTabOrder(m_cancel, m_update);

    Set_Lang();
    layOut();
}

TFBoot::~TFBoot() = default;

void TFBoot::setServices(UpdateServices services)
{
    m_services = std::move(services);
}

void TFBoot::Set_Lang()
{
    const StringTable &s = m_context.strings;
    setWindowTitle(s[1002]);
    m_title->setDescription(s[1003]);
    m_addressLabel->setText(s[1006]);
    m_addressLabel->adjustSize();
    for (int i = 0; i < 4; ++i)
        m_ip[i]->setToolTip(s[1021 + i]);
    m_optionsLabel->setText(s[1014]);
    m_optionsLabel->adjustSize();
    m_options->clear();
    m_options->addItems({s[1015], s[1016], s[1017]});
    m_options->setCurrentIndex(0);
    m_options->setToolTip(s[1032]);
    m_readBack->setText(s[1018]);
    m_readBack->setToolTip(s[1033]);
    m_cancel->setText(s[1019]);
    m_cancel->setToolTip(s[1034]);
    m_update->setText(s[1020]);
    m_update->setToolTip(s[1035]);
}

void TFBoot::layOut()
{
    // Title, address and options stack from the top; the buttons close the window.
    int top = 0;
    m_title->move(0, top);
    top += TitlePanel::kHeight;
    m_addressPanel->move(0, top);
    m_addressPanel->show();
    top += kAddressPanelHeight;
    m_optionsPanel->move(0, top);
    m_optionsPanel->show();
    top += kOptionsPanelHeight;
    m_buttonPanel->move(0, top);
    top += kButtonPanelHeight;
    setFixedSize(kClientWidth, top);
}

void TFBoot::FormShow()
{
    Set_Lang();
    layOut();
    const AppSettings &settings = m_context.settings;
    if (!settings.ipAddress.isEmpty()) {
        const SplitIPv4 parts = Split_IPv4(settings.ipAddress);
        if (parts.valid)
            for (int i = 0; i < 4; ++i)
                m_ip[i]->setText(parts.parts[size_t(i)]);
    }
    if (settings.updateOption >= 0 && settings.updateOption < m_options->count())
        m_options->setCurrentIndex(settings.updateOption);
    m_readBack->setChecked(settings.readBack);
    m_ip[0]->setFocus();
}

void TFBoot::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

bool TFBoot::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->text() == QStringLiteral(".")) {
        for (int i = 0; i < 4; ++i)
            if (watched == m_ip[i]) {
                // "." moves on to the next address field and is not typed.
                if (i < 3)
                    m_ip[i + 1]->setFocus(Qt::TabFocusReason);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

QString TFBoot::addressText() const
{
    return QStringList{m_ip[0]->text(), m_ip[1]->text(), m_ip[2]->text(), m_ip[3]->text()}.join(
        QLatin1Char('.'));
}

bool TFBoot::Send_Ping()
{
    // The fields stay editable while the check runs: what is remembered and written into the
    // job is what was checked, not what the fields hold afterwards.
    m_checkedText = addressText();
    m_checkedAddress.reset();
    const AddressCheckResult result =
        ::Send_Ping(m_checkedText, *m_services.echo, *m_services.pingClock);
    ping_res = result.status;
    if (result.answered)
        m_checkedAddress = result.checkedAddress;
    return result.answered;
}

Status TFBoot::Compile_XML_Parameter_New_Boot()
{
    if (!m_checkedAddress)
        return Error{QStringLiteral("No address has answered the check; no update job written")};
    const AppSettings &settings = m_context.settings;
    const UpdateJob job =
        makeUpdateJob(dottedDecimal(*m_checkedAddress), UpdateOption(m_options->currentIndex()),
                      m_readBack->isChecked(), settings.masterFolder, settings.projectFolder);
    return ::Compile_XML_Parameter_New_Boot(job, settings.workspace);
}

void TFBoot::Btn_UpdateClick()
{
    // One update at a time: the button stays off until the updater has ended or the check
    // has failed, although the window keeps working meanwhile.
    if (m_updating)
        return;
    m_updating = true;
    m_update->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] {
        m_updating = false;
        m_update->setEnabled(true);
    });
    MessageSink &messages = *m_context.messages;
    const bool shownAtPress = isVisible();

    const bool answered = Send_Ping();
    // The window works during the check, so Cancel or the close box may have ended the dialog
    // meanwhile: then the user has chosen not to update, and nothing is written or started.
    if (shownAtPress && !isVisible())
        return;
    if (!answered) {
        if (ping_res == EchoStatus::NoAnswer)
            messages.warning(m_context.strings[1036]);
        else
            messages.error(m_context.strings[1037]);
        return;
    }

    AppSettings &settings = m_context.settings;
    settings.ipAddress = m_checkedText;
    settings.updateOption = m_options->currentIndex();
    settings.readBack = m_readBack->isChecked();

    if (const Status written = Compile_XML_Parameter_New_Boot(); !written) {
        messages.error(written.error().message);
        return;
    }
    runUpdater();
}

void TFBoot::runUpdater()
{
    const QString program = Updater::programPath(m_context.settings.workspace);
    // The configurator cannot be used while the updater runs, but it keeps painting and shows
    // how long the updater has been running.
    QProgressDialog progress(this);
    progress.setObjectName(QStringLiteral("P_Updater_Running"));
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setCancelButton(nullptr);
    progress.setRange(0, 0);
    progress.setMinimumDuration(0);
    progress.setLabelText(QStringLiteral("Ethernet_Update is running: 0 s"));
    m_progress = &progress;
    const auto forget = qScopeGuard([this] { m_progress = nullptr; });

    bool shown = false;
    const Result<UpdaterOutcome> outcome = Start_Program(
        *m_services.runner, program, *m_services.updaterClock, m_services.updaterLimitMs,
        [&](qint64 waitedMs) {
            if (!shown) {
                progress.show();
                shown = true;
            }
            progress.setLabelText(
                QStringLiteral("Ethernet_Update is running: %1 s").arg(waitedMs / 1000));
        });
    progress.hide();
    if (!outcome)
        m_context.messages->error(outcome.error().message);
}
