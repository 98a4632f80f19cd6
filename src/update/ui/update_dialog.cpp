#include "update/ui/update_dialog.h"

#include "common/app_context.h"
#include "common/message_sink.h"
#include "common/product.h"
#include "common/ui/common_look.h"
#include "common/ui/enter_key.h"
#include "common/ui/fitted_text.h"
#include "common/ui/title_panel.h"
#include "common/value_helpers.h"
#include "common/workspace.h"
#include "image/image_compiler.h"
#include "platform/icmp_echo.h"
#include "platform/program_runner.h"
#include "platform/wait_clock.h"
#include "update/update_job.h"
#include "update/updater_start.h"

// Qt
#include <QApplication>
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
constexpr int kLabelWidth = TFBoot::kClientWidth - 2 * 16;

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
    m_addressLabel->setFixedSize(kLabelWidth, m_addressLabel->fontMetrics().height());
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
    m_optionsLabel->setFixedSize(kLabelWidth, m_optionsLabel->fontMetrics().height());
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
    EnterKey::pressesButton(m_update);
    m_cancel = new QPushButton(m_buttonPanel);
    m_cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    m_cancel->setGeometry(kClientWidth - 8 - 170 - 8 - 110, 6, 110, 28);
    m_cancel->setAutoDefault(false);
    EnterKey::pressesButton(m_cancel);
    // What a long wait is doing, left of the buttons.
    m_status = CommonLook::label(m_buttonPanel, "L_Status", 8, 0);
    m_status->setFixedSize(m_cancel->x() - 8 - 8, kButtonPanelHeight);
    m_status->hide();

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
    FittedText::set(m_addressLabel, s[1006]);
    for (int i = 0; i < 4; ++i)
        m_ip[i]->setToolTip(s[1021 + i]);
    FittedText::set(m_optionsLabel, s[1014]);
    m_options->clear();
    m_options->addItems({s[1015], s[1016], s[1017]});
    m_options->setCurrentIndex(0);
    m_options->setToolTip(s[1032]);
    FittedText::set(m_readBack, s[1018], s[1033]);
    FittedText::set(m_cancel, s[1019], s[1034]);
    FittedText::set(m_update, s[1020], s[1035]);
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

    bool answered = false;
    {
        // The window keeps working during the check (Cancel stays usable), so the cursor
        // says "busy", not "wait".
        QApplication::setOverrideCursor(Qt::BusyCursor);
        showStatus(QStringLiteral("Looking for the device…"));
        const auto idle = qScopeGuard([this] {
            showStatus(QString());
            QApplication::restoreOverrideCursor();
        });
        answered = Send_Ping();
    }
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

    // The updater must never get a new image beside an old one (a compile cut short).
    if (UpdateOption(m_options->currentIndex()) != UpdateOption::Firmware) {
        const QString binFolder = joinPath(settings.projectFolder, QStringLiteral("bin"));
        if (const Status pair = ImageCompiler::checkImagePair(binFolder); !pair) {
            messages.error(pair.error().message);
            return;
        }
    }
    if (const Status written = Compile_XML_Parameter_New_Boot(); !written) {
        messages.error(written.error().message);
        return;
    }
    runUpdater();
}

void TFBoot::showStatus(const QString &text)
{
    FittedText::set(m_status, text);
    m_status->setVisible(!text.isEmpty());
    // Painted now: the wait that follows may not return to the event loop for a while.
    m_status->repaint();
}

void TFBoot::runUpdater()
{
    const QString program = Updater::programPath(m_context.settings.workspace);
    // The configurator cannot be used while the updater runs, but it keeps painting and shows
    // how long the updater has been running. The window exists only while the updater
    // really runs: it is made at the first wait, after the start succeeded, and is gone
    // before any message is shown.
    std::unique_ptr<QProgressDialog> progress;
    const auto forget = qScopeGuard([this] { m_progress = nullptr; });
    const auto runningText = [](qint64 waitedMs) {
        return QStringLiteral("Ethernet_Update is running: %1 s").arg(waitedMs / 1000);
    };

    const Result<UpdaterOutcome> outcome =
        Start_Program(*m_services.runner, program, *m_services.updaterClock,
                      m_services.updaterLimitMs, [&](qint64 waitedMs) {
                          if (!progress) {
                              progress = std::make_unique<QProgressDialog>(this);
                              progress->setObjectName(QStringLiteral("P_Updater_Running"));
                              progress->setWindowTitle(windowTitle());
                              progress->setWindowModality(Qt::ApplicationModal);
                              progress->setCancelButton(nullptr);
                              progress->setRange(0, 0);
                              progress->setMinimumDuration(0);
                              progress->setLabelText(runningText(waitedMs));
                              progress->show();
                              m_progress = progress.get();
                          }
                          progress->setLabelText(runningText(waitedMs));
                      });
    m_progress = nullptr;
    progress.reset();
    if (!outcome)
        m_context.messages->error(outcome.error().message);
}
