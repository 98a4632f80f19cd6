/*
 * Runs a virtual gateway for a project's compiled images and shows its IN and OUT data areas as
 * hexadecimal grids, its publish rows with editable values, the CAN node's state and frames, and a
 * filterable log. start compiles and reads the images, applies the overrides typed in the top
 * fields, creates the gateway seeded with the last shown IN bytes, and starts a timer. The
 * gateway's callback only queues events in m_pending under m_pendingMutex; takeUpdates empties
 * that queue on each tick and redraws the grids. m_shown keeps the last drawn bytes of both areas,
 * and m_filling is raised around every change the window makes to table cells itself, so the
 * cellChanged handlers act only on user edits.
 */
#include "virtual_gateway/ui/virtual_gateway_window.h"

#include "check/data_array_map.h"
#include "common/document_paths.h"
#include "common/product.h"
#include "common/ui/button_panel.h"
#include "common/ui/common_look.h"
#include "common/ui/enter_key.h"
#include "common/ui/title_panel.h"
#include "image/image_reader.h"
#include "project/project.h"
#include "virtual_gateway/canopen_node.h"

// Qt
#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A grid row holds 16 bytes, so Position p sits at row p / 16, column p % 16; for example 37 is
// row 2 (label "32"), column 5 (label "+5").
constexpr int kColumns = 16;
constexpr int kGridRows = kGatewayAreaSize / kColumns;
// The log lines the window keeps; older ones are dropped.
constexpr std::size_t kLogLines = 10000;
// The takeUpdates interval; a changed byte stays highlighted for one tick, about 100 ms.
constexpr int kTickMs = 100;

// Background of a byte that some row uses; kFlash marks a byte that changed since the last tick.
const QColor kUsed(228, 238, 250);
const QColor kFlash(255, 214, 92);

// Joins the row's enabled triggers, e.g. onChange and onTimer with timerMs 500 give "change, timer
// 500 ms"; no triggers give an empty text.
QString triggers(const GatewayPublishRow &row)
{
    QStringList list;
    if (row.onChange)
        list << QStringLiteral("change");
    if (row.onTimer)
        list << QStringLiteral("timer %1 ms").arg(row.timerMs);
    if (row.onCommand)
        list << QStringLiteral("command");
    return list.join(QStringLiteral(", "));
}

// Column indices of the publish rows table; RowColumnCount is the column count and matches the
// seven header labels set in the constructor.
enum RowColumn
{
    RowNumber,
    RowTopic,
    RowType,
    RowBytes,
    RowTriggers,
    RowValue,
    RowPublish,
    RowColumnCount
};

} // namespace

// Builds every widget, but runs nothing: the timer is created stopped, and the gateway exists only
// between start and stop.
VirtualGatewayWindow::VirtualGatewayWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFVirtualGateway"));
    setWindowTitle(tr("Virtual Gateway"));
    CommonLook::apply(this);

    auto *title = new TitlePanel(this);
    title->setFixedHeight(TitlePanel::kHeight);
    title->setCode(Product::code());
    title->setDescription(tr("Virtual Gateway"));

    auto *body = new QWidget(this);
    m_broker = new QLineEdit(body);
    m_broker->setObjectName(QStringLiteral("E_Broker"));
    m_broker->setPlaceholderText(tr("the image's broker (HOST or HOST:PORT)"));
    m_clientId = new QLineEdit(body);
    m_clientId->setObjectName(QStringLiteral("E_Client_ID"));
    m_clientId->setPlaceholderText(tr("the image's client ID + \"-virtual\""));
    // Starts at kCanBusDefaultPort; start treats an empty field as no bus and checks the range.
    m_canPort = new QLineEdit(QString::number(kCanBusDefaultPort), body);
    m_canPort->setObjectName(QStringLiteral("E_CAN_Port"));
    m_canPort->setPlaceholderText(tr("no CAN bus"));
    m_canPort->setToolTip(tr("The TCP port of the virtual CAN bus on 127.0.0.1 (socketcand raw "
                             "mode, channel can0); 0 a free port; empty: no bus"));
    // Wide enough for seven digits plus a margin, since a port has at most five.
    m_canPort->setMaximumWidth(
        m_canPort->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    m_status = new QLabel(tr("Stopped"), body);
    m_status->setObjectName(QStringLiteral("L_Status"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Broker"), body));
    top->addWidget(m_broker, 2);
    top->addWidget(new QLabel(tr("Client ID"), body));
    top->addWidget(m_clientId, 2);
    top->addWidget(new QLabel(tr("CAN port"), body));
    top->addWidget(m_canPort);
    top->addWidget(m_status, 1);

    // No button is the default: Enter in a field or a grid keeps its own meaning and never
    // starts, stops or closes anything; on a focused button it presses that button.
    auto *buttons = new ButtonPanel(this);
    buttons->setFixedHeight(ButtonPanel::kHeight);
    m_start = buttons->addButton("Btn_Start");
    m_start->setText(tr("Start"));
    // One button toggles the run; start and stop change its text between "Start" and "Stop".
    connect(m_start, &QPushButton::clicked, this, [this] {
        if (running())
            stop();
        else
            start();
    });
    QPushButton *close = buttons->addButton("Btn_Close");
    close->setText(tr("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton *button : {m_start, close}) {
        button->setAutoDefault(false);
        EnterKey::pressesButton(button);
    }

    // Both grids get kGridRows by kColumns cells; buildGrids fills them before any handler is
    // connected.
    m_in = new QTableWidget(kGridRows, kColumns, body);
    m_in->setObjectName(QStringLiteral("ASG_IN"));
    m_out = new QTableWidget(kGridRows, kColumns, body);
    m_out->setObjectName(QStringLiteral("ASG_OUT"));
    buildGrids();
    // Only IN is connected, since OUT cells are made read-only in buildGrids.
    connect(m_in, &QTableWidget::cellChanged, this, &VirtualGatewayWindow::editByte);

    m_rows = new QTableWidget(0, RowColumnCount, body);
    m_rows->setObjectName(QStringLiteral("ACG_Publish"));
    m_rows->setHorizontalHeaderLabels({tr("Row"), tr("Topic"), tr("Type"), tr("Bytes of IN"),
                                       tr("Triggers"), tr("Value"), QString()});
    m_rows->verticalHeader()->hide();
    m_rows->horizontalHeader()->setSectionResizeMode(RowTopic, QHeaderView::Stretch);
    // Table row i shows publishes[i], and setValue takes the 1-based number; m_filling hides the
    // items fillRows creates.
    connect(m_rows, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!m_filling && column == RowValue)
            setValue(row + 1, m_rows->item(row, column)->text());
    });

    auto *areas = new QTabWidget(body);
    areas->addTab(m_in, tr("IN (publish rows read it)"));
    areas->addTab(m_out, tr("OUT (subscribe rows write it)"));
    areas->addTab(m_rows, tr("Publish rows"));

    // The bus: the node's state, NMT commands to it as a master sends them, its frames.
    auto *can = new QWidget(body);
    m_nmtState = new QLabel(tr("no CAN bus"), can);
    m_nmtState->setObjectName(QStringLiteral("L_NMT_State"));
    m_canStatus = new QLabel(can);
    m_canStatus->setObjectName(QStringLiteral("L_CAN_Status"));
    auto *nmtRow = new QHBoxLayout;
    nmtRow->addWidget(new QLabel(tr("NMT state:"), can));
    nmtRow->addWidget(m_nmtState);
    nmtRow->addSpacing(16);
    // Each button's object name carries the command's value in two hexadecimal digits, e.g. a
    // value of 1 gives "Btn_NMT_01".
    const std::pair<NmtCommand, QString> commands[] = {
        {NmtCommand::Start, tr("Start node")},
        {NmtCommand::Stop, tr("Stop node")},
        {NmtCommand::PreOperational, tr("Pre-operational")},
        {NmtCommand::ResetNode, tr("Reset node")},
        {NmtCommand::ResetCommunication, tr("Reset communication")},
    };
    for (const auto &[command, label] : commands) {
        auto *button = new QPushButton(label, can);
        button->setObjectName(
            QStringLiteral("Btn_NMT_%1").arg(int(command), 2, 16, QLatin1Char('0')));
        button->setAutoDefault(false);
        // Stays disabled until start finds the gateway has a CAN port.
        button->setEnabled(false);
        // Sends to the configured node ID when the CANopen settings are usable, otherwise with 0;
        // a failed send only adds a log line.
        connect(button, &QPushButton::clicked, this, [this, command = command] {
            if (!m_gateway)
                return;
            const GatewayCanopenConfig &node = m_gateway->config().canopen;
            if (Status sent = m_gateway->sendNmt(command, node.usable() ? node.nodeId : 0); !sent)
                appendLine(sent.error().message);
        });
        nmtRow->addWidget(button);
        m_nmtButtons.append(button);
    }
    nmtRow->addStretch(1);
    nmtRow->addWidget(m_canStatus);
    m_canLog = new QPlainTextEdit(can);
    m_canLog->setObjectName(QStringLiteral("RE_CAN_Log"));
    m_canLog->setReadOnly(true);
    // Both logs drop their oldest lines beyond kLogLines, matching the cap appendLines keeps on
    // m_lines.
    m_canLog->setMaximumBlockCount(int(kLogLines));
    m_canLog->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_canLog->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    auto *canLayout = new QVBoxLayout(can);
    canLayout->addLayout(nmtRow);
    canLayout->addWidget(m_canLog);
    areas->addTab(can, tr("CAN bus"));

    m_filter = new QLineEdit(body);
    m_filter->setObjectName(QStringLiteral("E_Log_Filter"));
    m_filter->setPlaceholderText(tr("Filter the log"));
    // A change of filter redraws the whole log from m_lines rather than filtering what is shown.
    connect(m_filter, &QLineEdit::textChanged, this, &VirtualGatewayWindow::showLog);
    m_log = new QPlainTextEdit(body);
    m_log->setObjectName(QStringLiteral("RE_Log"));
    m_log->setReadOnly(true);
    m_log->setMaximumBlockCount(int(kLogLines));
    // A long line wraps at the window's width, so every line reads whole without scrolling
    // sideways or pointing at it; a topic or payload without spaces breaks anywhere.
    m_log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_log->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    auto *logBox = new QWidget(body);
    auto *logLayout = new QVBoxLayout(logBox);
    logLayout->setContentsMargins(0, 0, 0, 0);
    logLayout->addWidget(m_filter);
    logLayout->addWidget(m_log);

    auto *split = new QSplitter(Qt::Vertical, body);
    split->addWidget(areas);
    split->addWidget(logBox);
    // The areas get three parts of the height for every two of the log.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(split);
    CommonLook::frame(this, title, body, QMargins(8, 8, 8, 8), buttons);
    resize(1100, 760);

    // Started by start and stopped by stop, so no tick happens without a gateway.
    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &VirtualGatewayWindow::takeUpdates);
}

VirtualGatewayWindow::~VirtualGatewayWindow()
{
    // The gateway's callback captures this; stop destroys the gateway before the queue and mutex
    // that callback writes to are destroyed.
    stop();
}

// Escape, the title bar's close and "Close" all come here: a running gateway stops first, so
// it says goodbye to its broker before the window goes.
void VirtualGatewayWindow::reject()
{
    stop();
    QDialog::reject();
}

void VirtualGatewayWindow::buildGrids()
{
    // Positions are typed in decimal in the tables, so the grid reads in decimal too: a byte's
    // Position is its row's label plus its column's.
    QStringList columns;
    for (int c = 0; c < kColumns; ++c)
        columns << QStringLiteral("+%1").arg(c);
    QStringList rows;
    for (int r = 0; r < kGridRows; ++r)
        rows << QString::number(r * kColumns);
    for (QTableWidget *grid : {m_in, m_out}) {
        grid->setHorizontalHeaderLabels(columns);
        grid->setVerticalHeaderLabels(rows);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        grid->horizontalHeader()->setMinimumSectionSize(
            grid->fontMetrics().horizontalAdvance(QStringLiteral("+15")) + 8);
        grid->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // rows as low as the text allows, so more of the area shows at once
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
        for (int r = 0; r < kGridRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                auto *item = new QTableWidgetItem(QStringLiteral("00"));
                item->setTextAlignment(Qt::AlignCenter);
                // OUT is written only by the gateway's subscribe rows, so its cells cannot be
                // edited.
                if (grid == m_out)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                grid->setItem(r, c, item);
            }
    }
    // Index 0 is IN and 1 is OUT; both start as zeros to match the "00" text of every cell.
    m_shown = {QByteArray(kGatewayAreaSize, '\0'), QByteArray(kGatewayAreaSize, '\0')};
}

// Every used byte names the rows that use it, as the project check's map does.
void VirtualGatewayWindow::labelBytes()
{
    // Reloads the project each call; m_filling is needed because changing an IN item's tooltip,
    // background or data emits cellChanged, which would reach editByte.
    const DataArrayMap map = DataArrayMap::build(Project::load(m_projectFolder));
    m_filling = true;
    for (const auto &[grid, area] :
         {std::pair{m_in, DataArea::In}, std::pair{m_out, DataArea::Out}})
        for (int byte = 0; byte < kGatewayAreaSize; ++byte) {
            QTableWidgetItem *item = grid->item(byte / kColumns, byte % kColumns);
            QStringList users;
            for (const DataUse &use : map.uses(area, byte))
                users << QStringLiteral("%1 row %2 (%3)")
                             .arg(QLatin1String(dataTableInfo(use.table).name))
                             .arg(use.row)
                             .arg(dataAccessName(use.access));
            // For example a byte used by one row reads as the area's name, "Position 37:" and that
            // row's table, number and access; an unused byte says "used by no row".
            item->setToolTip(QStringLiteral("%1 Position %2: %3")
                                 .arg(dataAreaName(area))
                                 .arg(byte)
                                 .arg(users.isEmpty() ? QStringLiteral("used by no row")
                                                      : users.join(QStringLiteral("; "))));
            item->setBackground(users.isEmpty() ? QBrush() : QBrush(kUsed));
            // Keeps the used flag on the item so takeUpdates can restore kUsed after a flash
            // instead of recomputing the map.
            item->setData(Qt::UserRole, !users.isEmpty());
        }
    m_filling = false;
}

// A new project starts from a stopped gateway, an empty log, zero bytes in both areas and no
// publish rows until the next start.
void VirtualGatewayWindow::setProject(const QString &projectFolder)
{
    stop();
    m_projectFolder = projectFolder;
    m_lines.clear();
    m_log->clear();
    m_filling = true;
    for (QTableWidget *grid : {m_in, m_out})
        for (int byte = 0; byte < kGatewayAreaSize; ++byte)
            grid->item(byte / kColumns, byte % kColumns)->setText(QStringLiteral("00"));
    m_filling = false;
    m_shown = {QByteArray(kGatewayAreaSize, '\0'), QByteArray(kGatewayAreaSize, '\0')};
    labelBytes();
    m_rows->setRowCount(0);
}

// Order matters: any run is stopped first, then the images are compiled and read, the overrides
// checked, the gateway created and seeded, the rows filled and only then the gateway started; each
// failure adds a log line and returns false.
bool VirtualGatewayWindow::start()
{
    stop();
    const Result<DeviceImages> images = compileProjectImages(m_projectFolder);
    if (!images) {
        appendLine(QStringLiteral("cannot compile the images: ") + images.error().message);
        return false;
    }
    const Result<DeviceImageContent> content = readDeviceImages(images->bank1, images->bank2);
    if (!content) {
        appendLine(QStringLiteral("cannot read the images: ") + content.error().message);
        return false;
    }
    GatewayOverrides overrides;
    // A blank field keeps the image's broker; text that does not parse refuses the start rather
    // than falling back.
    if (!m_broker->text().trimmed().isEmpty()) {
        const Result<std::pair<QByteArray, int>> broker =
            parseBrokerAddress(m_broker->text().trimmed());
        if (!broker) {
            appendLine(QStringLiteral("Broker ") + broker.error().message);
            return false;
        }
        overrides.host = broker->first;
        overrides.port = broker->second;
    }
    // Unlike the broker, the client ID is taken untrimmed, so spaces become part of it.
    if (!m_clientId->text().isEmpty())
        overrides.clientId = m_clientId->text().toUtf8();
    // 0 is accepted: the bus then takes a free port, which takeUpdates shows from canPort().
    if (const QString port = m_canPort->text().trimmed(); !port.isEmpty()) {
        bool ok = false;
        const uint number = port.toUInt(&ok);
        if (!ok || number > 65535) {
            appendLine(QStringLiteral("CAN port '%1' is no port (0 to 65535)").arg(port));
            return false;
        }
        overrides.canBus = CanBus::Options{QHostAddress(QHostAddress::LocalHost), quint16(number)};
    }
    // the areas of the last run are the starting values of this one
    const QByteArray in = m_shown[0];
    m_gateway = std::make_unique<VirtualGateway>(gatewayConfigOf(*content), overrides,
                                                 [this](const GatewayEvent &event) {
                                                     std::lock_guard lock(m_pendingMutex);
                                                     m_pending.push_back(event);
                                                 });
    (void)m_gateway->setInitial(0, in);
    // Runs before the gateway starts, so the rows show even when the start fails and the gateway
    // is discarded.
    fillRows();
    if (Status started = m_gateway->start(); !started) {
        appendLine(QStringLiteral("cannot start: ") + started.error().message);
        m_gateway.reset();
        return false;
    }
    m_start->setText(tr("Stop"));
    m_broker->setEnabled(false);
    m_clientId->setEnabled(false);
    m_canPort->setEnabled(false);
    for (QPushButton *button : m_nmtButtons)
        button->setEnabled(m_gateway->canPort() != 0);
    m_canLog->clear();
    m_timer->start();
    return true;
}

// Does nothing without a gateway, so the destructor, reject and start may all call it.
void VirtualGatewayWindow::stop()
{
    if (!m_gateway)
        return;
    m_gateway->stop();
    // Drains the last events and copies the final areas into m_shown while the gateway still
    // exists; the reset must come after, and the next start seeds from these bytes.
    takeUpdates();
    m_timer->stop();
    m_gateway.reset();
    m_start->setText(tr("Start"));
    m_status->setText(tr("Stopped"));
    m_broker->setEnabled(true);
    m_clientId->setEnabled(true);
    m_canPort->setEnabled(true);
    for (QPushButton *button : m_nmtButtons)
        button->setEnabled(false);
    m_nmtState->setText(tr("no CAN bus"));
    m_canStatus->clear();
}

// Needs a running or just created gateway, since it reads m_gateway's publish rows; m_filling
// hides the items it creates from the Value handler.
void VirtualGatewayWindow::fillRows()
{
    m_filling = true;
    const QList<GatewayPublishRow> &rows = m_gateway->config().publishes;
    m_rows->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const GatewayPublishRow &row = rows[i];
        const auto fixed = [this, i](int column, const QString &text) {
            auto *item = new QTableWidgetItem(text);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_rows->setItem(i, column, item);
            return item;
        };
        fixed(RowNumber, QString::number(row.row));
        fixed(RowTopic, QString::fromUtf8(row.topic))
            ->setToolTip(QString::fromUtf8(row.description));
        fixed(RowType, row.type ? payload::dataTypeName(*row.type) : QStringLiteral("?"));
        // Shows the inclusive byte range, e.g. position 10 with length 4 gives "10 ... 13".
        fixed(RowBytes,
              QStringLiteral("%1 ... %2").arg(row.position).arg(row.position + row.length - 1));
        fixed(RowTriggers, triggers(row));
        // A row the gateway refuses shows its reason and gets neither an editable value nor a
        // publish button.
        if (!row.usable()) {
            fixed(RowValue, QStringLiteral("not simulated: ") + row.refusal);
            continue;
        }
        // The starting value is the row's bytes of the seeded IN area, formatted as its type.
        auto *value = new QTableWidgetItem(QString::fromUtf8(payload::formatValue(
            *row.type, m_shown[0].mid(qsizetype(row.position), qsizetype(row.length)))));
        value->setToolTip(QStringLiteral("Type a value as %1 and press Enter")
                              .arg(payload::dataTypeName(*row.type)));
        m_rows->setItem(i, RowValue, value);
        auto *publish = new QPushButton(tr("Publish now"), m_rows);
        publish->setAutoDefault(false);
        EnterKey::pressesButton(publish);
        publish->setObjectName(QStringLiteral("Btn_Publish_%1").arg(row.row));
        // Captures the row number and checks m_gateway at click time, since the button remains in
        // the table after a stop.
        connect(publish, &QPushButton::clicked, this, [this, number = row.row] {
            if (m_gateway)
                (void)m_gateway->publishNow(number);
        });
        m_rows->setCellWidget(i, RowPublish, publish);
    }
    m_filling = false;
}

// Parses the typed text into exactly row.length bytes and writes them into IN at the row's
// position; the grid shows them on the next tick, while the Value cell keeps the text as typed.
void VirtualGatewayWindow::setValue(int publishRow, const QString &text)
{
    if (!m_gateway)
        return;
    const GatewayPublishRow &row = m_gateway->config().publishes[publishRow - 1];
    if (!row.usable())
        return;
    // A refused value only logs the reason; the IN bytes stay as they were.
    const Result<QByteArray> bytes = payload::parseValue(*row.type, row.length, text.toUtf8());
    if (!bytes) {
        appendLine(QStringLiteral("value of publish row %1 refused: %2")
                       .arg(publishRow)
                       .arg(bytes.error().message));
        return;
    }
    (void)m_gateway->setIn(int(row.position), *bytes);
}

// Reads the cell as one hexadecimal byte, e.g. "1f" gives 31, while "100" (256) or "zz" is refused
// and the cell is reset from m_shown.
void VirtualGatewayWindow::editByte(int row, int column)
{
    if (m_filling)
        return;
    const int byte = row * kColumns + column;
    QTableWidgetItem *item = m_in->item(row, column);
    bool ok = false;
    const uint value = item->text().trimmed().toUInt(&ok, 16);
    if (!ok || value > 0xFF) {
        appendLine(QStringLiteral("IN %1: '%2' is no hexadecimal byte (00 to FF)")
                       .arg(byte)
                       .arg(item->text()));
        m_filling = true;
        item->setText(
            QStringLiteral("%1").arg(quint8(m_shown[0][byte]), 2, 16, QLatin1Char('0')).toUpper());
        m_filling = false;
        return;
    }
    // While running, the byte goes through the gateway, and m_shown stays old, so the next tick
    // sees it changed and flashes it; while stopped, m_shown takes it directly so the next start
    // seeds it.
    if (m_gateway)
        (void)m_gateway->setIn(byte, QByteArray(1, char(value)));
    else
        m_shown[0][byte] = char(value);
}

void VirtualGatewayWindow::appendLine(const QString &line)
{
    appendLines({line});
}

// One append for all the lines of a tick: the log lays out and scrolls once, not once a line.
void VirtualGatewayWindow::appendLines(const QStringList &lines)
{
    // m_lines keeps every line regardless of the filter, so showLog can redraw when the filter
    // changes; only matching lines are shown now.
    const QString filter = m_filter->text();
    QStringList shown;
    for (const QString &line : lines) {
        m_lines.push_back(line);
        if (filter.isEmpty() || line.contains(filter, Qt::CaseInsensitive))
            shown << line;
    }
    // Drops the oldest kept lines beyond kLogLines, the same cap the log widget keeps.
    while (m_lines.size() > kLogLines)
        m_lines.pop_front();
    if (!shown.isEmpty())
        m_log->appendPlainText(shown.join(QLatin1Char('\n')));
}

// Rebuilds the shown log from every kept line, matching the filter as a case-insensitive
// substring; an empty filter shows all.
void VirtualGatewayWindow::showLog()
{
    QStringList shown;
    for (const QString &line : m_lines)
        if (m_filter->text().isEmpty() || line.contains(m_filter->text(), Qt::CaseInsensitive))
            shown << line;
    m_log->setPlainText(shown.join(QLatin1Char('\n')));
}

void VirtualGatewayWindow::takeUpdates()
{
    // Swaps the queue out so the lock is held only for the swap, not while lines are formatted and
    // drawn.
    std::vector<GatewayEvent> events;
    {
        std::lock_guard lock(m_pendingMutex);
        events.swap(m_pending);
    }
    QStringList lines;
    lines.reserve(qsizetype(events.size()));
    QStringList canLines;
    for (const GatewayEvent &event : events) {
        lines << gatewayEventLine(event);
        // CAN frames, NMT states and CAN warnings go to the main log and also to the CAN log.
        switch (event.kind) {
        case GatewayEvent::Kind::CanSent:
        case GatewayEvent::Kind::CanReceived:
        case GatewayEvent::Kind::NmtState:
        case GatewayEvent::Kind::CanWarning:
            canLines << lines.back();
            break;
        default:
            break;
        }
    }
    if (!lines.isEmpty())
        appendLines(lines);
    if (!canLines.isEmpty())
        m_canLog->appendPlainText(canLines.join(QLatin1Char('\n')));
    // Returns after logging when there is no gateway; stop calls this while the gateway still
    // exists, so the final areas are drawn.
    if (!m_gateway)
        return;
    // The NMT state and bus line are updated only while the gateway reports a state; stop resets
    // both labels.
    if (const std::optional<NmtState> state = m_gateway->nmtState()) {
        m_nmtState->setText(nmtStateName(*state));
        m_canStatus->setText(tr("bus on 127.0.0.1 port %1, clients: %2")
                                 .arg(m_gateway->canPort())
                                 .arg(m_gateway->canClients()));
    }
    m_status->setText(m_gateway->connected() ? tr("Connected to %1:%2 as %3")
                                                   .arg(QString::fromUtf8(m_gateway->host()))
                                                   .arg(m_gateway->port())
                                                   .arg(QString::fromUtf8(m_gateway->clientId()))
                                             : tr("Not connected"));
    // a byte that changed flashes until the next tick
    m_filling = true;
    for (int a = 0; a < 2; ++a) {
        QTableWidget *grid = a == 0 ? m_in : m_out;
        const QByteArray now =
            m_gateway->area(a == 0 ? GatewayArea::In : GatewayArea::Out, 0, kGatewayAreaSize);
        for (int byte = 0; byte < kGatewayAreaSize; ++byte) {
            QTableWidgetItem *item = grid->item(byte / kColumns, byte % kColumns);
            const bool changed = now[byte] != m_shown[a][byte];
            if (changed)
                item->setText(
                    QStringLiteral("%1").arg(quint8(now[byte]), 2, 16, QLatin1Char('0')).toUpper());
            // Role UserRole + 1 marks a byte flashed on the last tick: a byte changed on one tick
            // gets kFlash and the mark, and on the next unchanged tick returns to kUsed or no
            // background, with the mark cleared.
            const bool flashing = item->data(Qt::UserRole + 1).toBool();
            if (changed || flashing) {
                item->setBackground(changed                             ? QBrush(kFlash)
                                    : item->data(Qt::UserRole).toBool() ? QBrush(kUsed)
                                                                        : QBrush());
                item->setData(Qt::UserRole + 1, changed);
            }
        }
        // The drawn bytes become the comparison for the next tick and the seed for the next start.
        m_shown[a] = now;
    }
    m_filling = false;
}
