#include "canopen/ui/sdo_client_dialog.h"

#include "common/app_context.h"

// Qt
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Hints from column 1 on; the headers are those of the document.
constexpr int kFirstHints[] = {2439, 2440, 2441, 2442, 2443, 2444, 2445, 2446, 2447, 2448};
constexpr int kSecondHints[] = {2449, 2450, 2451, 2452, 2453, 2454, 2455, 2456, 2457, 2458, 2459};

const GridEditorDescription kDescription{
    "FSet_SDO_Client_Access",
    2400,
    2479,
    QSize(TFSet_SDO_Client_Access::kClientWidth, TFSet_SDO_Client_Access::kClientHeight),
    {{{"TS_SDO_Read", "sga", kSdoClientReadPageString, kSdoClientReadHeaderStrings, kFirstHints},
      {"TS_SDO_Write", "sgb", kSdoClientWritePageString, kSdoClientWriteHeaderStrings,
       kSecondHints}}}};

} // namespace

TFSet_SDO_Client_Access::TFSet_SDO_Client_Access(AppContext &context, QWidget *parent)
    : DocumentEditor(context.gridEditorServices(), kDescription,
                     {&SdoClientDocument::read, &SdoClientDocument::write}, sdoClientRowCheck,
                     parent),
      m_deviceRows(context.gridEditorServices())
{
}

QString TFSet_SDO_Client_Access::documentPath() const
{
    return services().settings.documents.sdoClient;
}

const GridTable *TFSet_SDO_Client_Access::linkGrid(LinkTable table) const
{
    if (table == LinkTable::SdoRead)
        return &this->table(0);
    if (table == LinkTable::SdoWrite)
        return &this->table(1);
    return nullptr;
}

Status TFSet_SDO_Client_Access::loadDocument(const QString &path)
{
    const Status loaded = DocumentEditor::loadDocument(path);
    if (loaded)
        m_deviceRows.load();
    return loaded;
}

Status TFSet_SDO_Client_Access::saveDocument(const QString &path) const
{
    // devices.xml is ready on the disk before the document replaces its old file, and follows
    // it only when the document was saved.
    Result<std::optional<PendingFile>> links =
        m_deviceRows.prepareSave([this](LinkTable table) { return linkGrid(table); });
    if (!links)
        return links.error();
    if (const Status saved = DocumentEditor::saveDocument(path); !saved)
        return saved;
    if (*links)
        return (*links)->commit();
    return Status::success();
}

void TFSet_SDO_Client_Access::addControls(QHBoxLayout *)
{
    auto *tabs = findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    m_addFromDevice = m_deviceRows.makeButton(tabs);
    connect(m_addFromDevice, &QToolButton::clicked, this,
            &TFSet_SDO_Client_Access::Btn_AddFromDeviceClick);
}

void TFSet_SDO_Client_Access::setLangExtras()
{
    m_addFromDevice->setText(DeviceRows::buttonText());
    m_addFromDevice->setToolTip(DeviceRows::buttonHint());
}

void TFSet_SDO_Client_Access::Btn_AddFromDeviceClick()
{
    std::unique_ptr<DevicePickerDialog> picker = makeDevicePicker();
    if (picker->exec() == QDialog::Accepted)
        addPicks(picker->picks());
}

bool TFSet_SDO_Client_Access::addPicks(const QList<DevicePick> &picks)
{
    bool added = true;
    for (int page = 0; page < kPageCount; ++page) {
        const LinkTable table = page == 0 ? LinkTable::SdoRead : LinkTable::SdoWrite;
        if (!m_deviceRows.addPicks(*model(page), table, picks, pages()->tabText(page)))
            added = false;
    }
    return added;
}

std::unique_ptr<DevicePickerDialog> TFSet_SDO_Client_Access::makeDevicePicker()
{
    // SDO Read rows fill bytes of IN, SDO Write rows send bytes of OUT.
    const bool write = activePage() == 1;
    UsedBytes used = m_deviceRows.otherBytes(write) | sdoTableBytes(table(write ? 1 : 0));
    return std::make_unique<DevicePickerDialog>(
        write ? DevicePickerDialog::Mode::SdoWrite : DevicePickerDialog::Mode::SdoRead,
        services().settings.libraryFolder, services().messages, write ? UsedBytes() : used,
        write ? used : UsedBytes(), this);
}
