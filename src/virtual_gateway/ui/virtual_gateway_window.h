#pragma once

#include "virtual_gateway/virtual_gateway.h"

// Qt
#include <QDialog>
#include <QString>

// standard
#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

// "Virtual Gateway": the open configuration's images run against a broker. Start and stop,
// broker and client ID overrides, the IN and OUT areas as hex grids (each used byte names the
// rows that use it, as the data-array map has them, and flashes when it changes; a byte of
// IN is edited in its cell), the publish rows with a value editor in their own type and
// "Publish now", the CAN bus the gateway hosts (its node's NMT state, buttons sending NMT
// commands, the frames the node sent and took, decoded), and the log with a filter. The gateway
// works on its own thread; the window takes its log and its areas ten times a second, so a flood of
// messages never stalls it.
class VirtualGatewayWindow : public QDialog
{
    Q_OBJECT

public:
    explicit VirtualGatewayWindow(QWidget *parent = nullptr);
    ~VirtualGatewayWindow() override;

    // The configuration in projectFolder; stops a running gateway first.
    void setProject(const QString &projectFolder);
    // Compiles the images in memory and starts; false (said in the log) when it cannot.
    bool start();
    void stop();
    // Stops a running gateway and closes the window.
    void reject() override;
    bool running() const { return m_gateway != nullptr; }

    QLineEdit *brokerEdit() const { return m_broker; }
    QLineEdit *clientIdEdit() const { return m_clientId; }
    // The CAN bus's port; empty: no bus.
    QLineEdit *canPortEdit() const { return m_canPort; }
    QLabel *nmtStateLabel() const { return m_nmtState; }
    QPlainTextEdit *canLog() const { return m_canLog; }
    // The NMT buttons: Start, Stop, Pre-operational, Reset node, Reset communication.
    QList<QPushButton *> nmtButtons() const { return m_nmtButtons; }
    QPushButton *startButton() const { return m_start; }
    QTableWidget *areaGrid(GatewayArea area) const
    {
        return area == GatewayArea::In ? m_in : m_out;
    }
    QTableWidget *publishTable() const { return m_rows; }
    QPlainTextEdit *log() const { return m_log; }
    QLineEdit *logFilter() const { return m_filter; }
    VirtualGateway *gateway() const { return m_gateway.get(); }

    // Takes what the gateway did since the last call: the log and the two areas.
    void takeUpdates();

private:
    void buildGrids();
    void fillRows();
    void labelBytes();
    void showLog();
    void setValue(int publishRow, const QString &text);
    void editByte(int row, int column);
    void appendLine(const QString &line);
    void appendLines(const QStringList &lines);

    QString m_projectFolder;
    std::unique_ptr<VirtualGateway> m_gateway;

    // filled on the gateway's thread, emptied on the window's
    std::mutex m_pendingMutex;
    std::vector<GatewayEvent> m_pending;
    // the log as the window keeps it, the oldest lines dropped past a limit
    std::deque<QString> m_lines;
    std::array<QByteArray, 2> m_shown; // IN and OUT as the grids show them
    bool m_filling = false;

    QLineEdit *m_broker = nullptr;
    QLineEdit *m_clientId = nullptr;
    QLineEdit *m_canPort = nullptr;
    QLabel *m_nmtState = nullptr;
    QLabel *m_canStatus = nullptr;
    QPlainTextEdit *m_canLog = nullptr;
    QList<QPushButton *> m_nmtButtons;
    QPushButton *m_start = nullptr;
    QLabel *m_status = nullptr;
    QTableWidget *m_in = nullptr;
    QTableWidget *m_out = nullptr;
    QTableWidget *m_rows = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QLineEdit *m_filter = nullptr;
    QTimer *m_timer = nullptr;
};
