#pragma once

#include "broker/connection_test.h"

// Qt
#include <QDialog>

// standard
#include <memory>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// A small window that runs the broker connection test and lists its steps as they run, with
// a busy indicator. The test runs on its own thread, so the window (and the dialog under it)
// stays responsive; Cancel ends it at any step, and closing the window cancels it too.
class ConnectionTestWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ConnectionTestWindow(ConnectionSettings settings, QWidget *parent = nullptr);
    ~ConnectionTestWindow() override;

    void setTimeLimit(std::chrono::milliseconds limit) { m_limit = limit; }

    // Starts a run (again); does nothing while one is running.
    void start();
    bool isRunning() const { return m_running; }
    // The report of the last finished run.
    const ConnectionTestReport &report() const { return m_report; }
    // The result line of a step as shown (for tests).
    QString resultText(ConnectionStepKind kind) const;
    // Every line of the step chosen in the list, wrapped, under the list.
    QString detailsText() const;

    void reject() override;

signals:
    void testEnded();

private:
    void stepStarted(ConnectionStepKind kind);
    void stepFinished(const ConnectionStep &step);
    void runEnded(const ConnectionTestReport &report);
    void joinWorker();
    void showDetails(QTreeWidgetItem *item);

    ConnectionSettings m_settings;
    std::chrono::milliseconds m_limit = ConnectionTest::kDefaultTimeLimit;
    std::unique_ptr<ConnectionTest> m_test;
    std::thread m_worker;
    bool m_running = false;
    bool m_troubleShown = false;
    ConnectionTestReport m_report;

    QLabel *m_heading = nullptr;
    QLabel *m_outcome = nullptr;
    QProgressBar *m_busy = nullptr;
    QTreeWidget *m_steps = nullptr;
    QLabel *m_details = nullptr;
    QPushButton *m_again = nullptr;
    QPushButton *m_close = nullptr;
};
