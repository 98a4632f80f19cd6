#include "canopen/ui/pdo_dialog.h"

#include "common/app_context.h"

// Qt
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Hints from column 1 on; the headers are those of the document.
constexpr int kFirstHints[] = {2343, 2344, 2345, 2346, 2347, 2348,
                               2349, 2350, 2351, 2352, 2353, 2354};
constexpr int kSecondHints[] = {2355, 2356, 2357, 2358, 2359, 2360, 2361,
                                2362, 2363, 2364, 2365, 2366, 2367};

const GridEditorDescription kDescription{
    "FSet_PDO_Access",
    2300,
    2391,
    QSize(TFSet_PDO_Access::kClientWidth, TFSet_PDO_Access::kClientHeight),
    {{{"TS_Receive_PDO", "sga", kPdoReceivePageString, kPdoReceiveHeaderStrings, kFirstHints},
      {"TS_Transmit_PDO", "sgb", kPdoTransmitPageString, kPdoTransmitHeaderStrings,
       kSecondHints}}}};

} // namespace

TFSet_PDO_Access::TFSet_PDO_Access(AppContext &context, QWidget *parent)
    : DocumentEditor(context.gridEditorServices(), kDescription,
                     {&PdoDocument::receive, &PdoDocument::transmit}, pdoRowCheck, parent),
      m_deviceRows(context.gridEditorServices())
{
}

QString TFSet_PDO_Access::documentPath() const
{
    return services().settings.documents.pdo;
}

const GridTable *TFSet_PDO_Access::linkGrid(LinkTable table) const
{
    if (table == LinkTable::PdoReceive)
        return &this->table(0);
    if (table == LinkTable::PdoTransmit)
        return &this->table(1);
    return nullptr;
}

Status TFSet_PDO_Access::loadDocument(const QString &path)
{
    const Status loaded = DocumentEditor::loadDocument(path);
    if (loaded)
        m_deviceRows.load();
    return loaded;
}

Status TFSet_PDO_Access::saveDocument(const QString &path) const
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

void TFSet_PDO_Access::addControls(QHBoxLayout *)
{
    auto *tabs = findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    m_addFromDevice = m_deviceRows.makeButton(tabs);
    connect(m_addFromDevice, &QToolButton::clicked, this,
            &TFSet_PDO_Access::Btn_AddFromDeviceClick);
}

void TFSet_PDO_Access::setLangExtras()
{
    m_addFromDevice->setText(DeviceRows::buttonText());
    m_addFromDevice->setToolTip(DeviceRows::buttonHint());
}

void TFSet_PDO_Access::Btn_AddFromDeviceClick()
{
    std::unique_ptr<DevicePickerDialog> picker = makeDevicePicker();
    if (picker->exec() == QDialog::Accepted)
        addPicks(picker->picks());
}

bool TFSet_PDO_Access::addPicks(const QList<DevicePick> &picks)
{
    bool added = true;
    for (int page = 0; page < kPageCount; ++page) {
        const LinkTable table = page == 0 ? LinkTable::PdoReceive : LinkTable::PdoTransmit;
        if (!m_deviceRows.addPicks(*model(page), table, picks, pages()->tabText(page)))
            added = false;
    }
    return added;
}

std::unique_ptr<DevicePickerDialog> TFSet_PDO_Access::makeDevicePicker()
{
    // Receive PDO rows fill bytes of IN, Transmit PDO rows send bytes of OUT.
    return std::make_unique<DevicePickerDialog>(
        DevicePickerDialog::Mode::Pdos, services().settings.libraryFolder, services().messages,
        m_deviceRows.otherBytes(false) | pdoTableBytes(table(0)),
        m_deviceRows.otherBytes(true) | pdoTableBytes(table(1)), this);
}
