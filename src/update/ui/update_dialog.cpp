#include "update/ui/update_dialog.h"

#include "common/app_context.h"
#include "common/message_sink.h"
#include "common/product.h"
#include "common/ui/common_look.h"
#include "common/ui/enter_key.h"
#include "common/ui/fitted_text.h"
#include "common/ui/title_panel.h"
#include "common/value_helpers.h"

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

// The two refusals of the address check: "Device Not Found!" and "Error!!! Check the Ip
// Address".
constexpr int kDeviceNotFoundText = 1036;
constexpr int kCheckTheAddressText = 1037;

constexpr int kAddressPanelHeight = 57;
constexpr int kOptionsPanelHeight = 81;
constexpr int kButtonPanelHeight = 40;
constexpr int kLabelWidth = TFBoot::kClientWidth - 2 * 16;
// The client area holds the title and the three panels one under the other.
constexpr int kClientHeight =
    TitlePanel::kHeight + kAddressPanelHeight + kOptionsPanelHeight + kButtonPanelHeight;

QWidget *panel(QWidget *parent, const char *name, int height)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setFixedSize(TFBoot::kClientWidth, height);
    return widget;
}

} // namespace

TFBoot::TFBoot(AppContext &context, QWidget *parent)
    : DeferredDialog(parent), m_context(context), m_services(UpdateServices::system())
{
    // The window itself; the controls come with its first showing.
    setObjectName(QStringLiteral("TFBoot"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    CommonLook::apply(this);
    setFixedSize(kClientWidth, kClientHeight);
    Set_Lang();
}

void TFBoot::buildWidgets()
{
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
    // Controls not built yet take the texts of the string table when they are.
    if (!isBuilt())
        return;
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
    setFixedSize(kClientWidth, kClientHeight);
}

void TFBoot::FormShow()
{
    ensureBuilt();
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
    DeferredDialog::showEvent(event);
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
    return DeferredDialog::eventFilter(watched, event);
}

QString TFBoot::addressText() const
{
    ensureBuilt();
    return QStringList{m_ip[0]->text(), m_ip[1]->text(), m_ip[2]->text(), m_ip[3]->text()}.join(
        QLatin1Char('.'));
}

void TFBoot::Btn_UpdateClick()
{
    ensureBuilt();
    // One update at a time: the button stays off until the road has ended, although the
    // window keeps working during the address check.
    if (m_updating)
        return;
    m_updating = true;
    m_update->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] {
        m_updating = false;
        m_update->setEnabled(true);
    });
    const bool shownAtPress = isVisible();

    // The fields stay editable while the check runs: what is checked, written into the job
    // and remembered is what they held at the press.
    const UpdateRequest request{addressText(), UpdateOption(m_options->currentIndex()),
                                m_readBack->isChecked()};
    const AppSettings &settings = m_context.settings;
    UpdateService service(m_services,
                          {settings.workspace, settings.masterFolder, settings.projectFolder});

    // The window keeps working during the address check (Cancel stays usable), so the cursor
    // says "busy", not "wait".
    bool busy = false;
    const auto setBusy = [&](bool on) {
        if (on == busy)
            return;
        busy = on;
        if (on) {
            QApplication::setOverrideCursor(Qt::BusyCursor);
            showStatus(tr("Looking for the device…"));
        } else {
            showStatus(QString());
            QApplication::restoreOverrideCursor();
        }
    };
    UpdateHooks hooks;
    hooks.stepStarting = [&](UpdateStep step) { setBusy(step == UpdateStep::AddressCheck); };
    // Cancel or the close box may have ended the dialog during the check: then the user has
    // chosen not to update, and nothing is written or started.
    hooks.stillWanted = [&] {
        setBusy(false);
        return !shownAtPress || isVisible();
    };
    hooks.updaterWaiting = [this](qint64 waitedMs) { showUpdaterRunning(waitedMs); };

    UpdateOutcome outcome;
    {
        const auto idle = qScopeGuard([&] {
            setBusy(false);
            closeUpdaterRunning();
        });
        outcome = service.updateDevice(request, hooks);
    }
    ping_res = outcome.addressCheck.status;
    if (outcome.cancelled)
        return;
    if (outcome.passed(UpdateStep::AddressCheck)) {
        AppSettings &remembered = m_context.settings;
        remembered.ipAddress = request.address;
        remembered.updateOption = int(request.option);
        remembered.readBack = request.readBack;
    }
    showOutcome(outcome);
}

void TFBoot::showOutcome(const UpdateOutcome &outcome)
{
    const std::optional<UpdateStep> failed = outcome.failedStep();
    if (!failed)
        return;
    MessageSink &messages = *m_context.messages;
    switch (*failed) {
    case UpdateStep::Arguments:
        // An address the road refuses is one that cannot be used at all.
        messages.error(m_context.strings[kCheckTheAddressText]);
        return;
    case UpdateStep::AddressCheck:
        if (outcome.addressCheck.status == EchoStatus::NoAnswer)
            messages.warning(m_context.strings[kDeviceNotFoundText]);
        else
            messages.error(m_context.strings[kCheckTheAddressText]);
        return;
    case UpdateStep::UpdaterEnd:
        // Left running past the wait limit is no failure of the updater itself.
        if (outcome.updater && !outcome.updater->ended) {
            messages.warning(outcome.failure());
            return;
        }
        break;
    case UpdateStep::Compile:
    case UpdateStep::Images:
    case UpdateStep::ImagePair:
    case UpdateStep::Job:
    case UpdateStep::UpdaterStart:
        break;
    }
    messages.error(outcome.failure());
}

void TFBoot::showStatus(const QString &text)
{
    FittedText::set(m_status, text);
    m_status->setVisible(!text.isEmpty());
    // Painted now: the wait that follows may not return to the event loop for a while.
    m_status->repaint();
}

// The configurator cannot be used while the updater runs, but it keeps painting and shows
// how long the updater has been running. The window exists only while the updater really
// runs: it is made at the first wait, after the start succeeded, and is gone before any
// message is shown.
void TFBoot::showUpdaterRunning(qint64 waitedMs)
{
    const QString text = tr("Ethernet_Update is running: %1 s").arg(waitedMs / 1000);
    if (!m_progress) {
        m_progress = std::make_unique<QProgressDialog>(this);
        m_progress->setObjectName(QStringLiteral("P_Updater_Running"));
        m_progress->setWindowTitle(windowTitle());
        m_progress->setWindowModality(Qt::ApplicationModal);
        m_progress->setCancelButton(nullptr);
        m_progress->setRange(0, 0);
        m_progress->setMinimumDuration(0);
        m_progress->setLabelText(text);
        m_progress->show();
    }
    m_progress->setLabelText(text);
}

void TFBoot::closeUpdaterRunning()
{
    m_progress.reset();
}
