#include "broker/ui/connection_test_window.h"

#include "common/ui/common_look.h"

// Qt
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

// standard
#include <algorithm>

namespace {

enum Column
{
    StepColumn,
    TimeColumn,
    ResultColumn
};

// Keeps the step names in line where a step has no icon.
QIcon blankIcon()
{
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

QIcon outcomeIcon(const QStyle *style, const ConnectionStep &step)
{
    switch (step.outcome) {
    case StepOutcome::Passed:
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    case StepOutcome::Warning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case StepOutcome::Failed:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case StepOutcome::Cancelled:
        return style->standardIcon(QStyle::SP_BrowserStop);
    case StepOutcome::NotUsed:
    case StepOutcome::Skipped:
        break;
    }
    return blankIcon();
}

} // namespace

ConnectionTestWindow::ConnectionTestWindow(ConnectionSettings settings, QWidget *parent)
    : QDialog(parent), m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("ConnectionTestWindow"));
    setWindowTitle(tr("Test connection"));
    CommonLook::apply(this);
    resize(720, 400);

    auto *layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("L_Heading"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    // An empty host or client ID is named, so that no double blank stands in its place.
    m_heading->setText(
        tr("Broker %1 port %2%3, client ID %4. Nothing is published; a gateway connected now "
           "with the same client ID is disconnected while the test runs.")
            .arg(m_settings.host.isEmpty() ? tr("(empty)") : QString::fromUtf8(m_settings.host),
                 QString::number(m_settings.port), m_settings.tls ? tr(" with TLS") : QString(),
                 m_settings.clientId.isEmpty() ? tr("(empty)")
                                               : QString::fromUtf8(m_settings.clientId)));
    layout->addWidget(m_heading);

    m_steps = new QTreeWidget(this);
    m_steps->setObjectName(QStringLiteral("Steps"));
    m_steps->setColumnCount(3);
    m_steps->setHeaderLabels({tr("Step"), tr("Time"), tr("Result")});
    m_steps->setRootIsDecorated(false);
    m_steps->setWordWrap(true);
    m_steps->header()->setStretchLastSection(true);
    m_steps->setColumnWidth(TimeColumn, 70);
    for (int k = 0; k < kConnectionStepCount; ++k)
        (new QTreeWidgetItem(m_steps, {connectionStepName(ConnectionStepKind(k))}))
            ->setIcon(StepColumn, blankIcon());
    // A step name longer than the column (in another language) widens it.
    m_steps->resizeColumnToContents(StepColumn);
    m_steps->setColumnWidth(StepColumn, std::max(150, m_steps->columnWidth(StepColumn)));
    layout->addWidget(m_steps, 1);
    m_details = new QLabel(this);
    m_details->setObjectName(QStringLiteral("Details"));
    m_details->setTextFormat(Qt::PlainText);
    m_details->setWordWrap(true);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_details->setMinimumHeight(3 * fontMetrics().lineSpacing());
    m_details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_details);
    connect(m_steps, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { showDetails(item); });

    auto *bottom = new QHBoxLayout;
    m_busy = new QProgressBar(this);
    m_busy->setRange(0, 0); // a busy indicator without a known end
    m_busy->setTextVisible(false);
    m_busy->setMaximumWidth(120);
    m_outcome = new QLabel(this);
    m_outcome->setTextFormat(Qt::PlainText);
    m_again = new QPushButton(tr("Test again"), this);
    m_again->setObjectName(QStringLiteral("Btn_Again"));
    m_again->setAutoDefault(false);
    m_close = new QPushButton(tr("Cancel"), this);
    m_close->setObjectName(QStringLiteral("Btn_Close"));
    m_close->setDefault(true);
    bottom->addWidget(m_busy);
    bottom->addWidget(m_outcome, 1);
    bottom->addWidget(m_again);
    bottom->addWidget(m_close);
    layout->addLayout(bottom);

    connect(m_again, &QPushButton::clicked, this, &ConnectionTestWindow::start);
    connect(m_close, &QPushButton::clicked, this, &ConnectionTestWindow::reject);
}

ConnectionTestWindow::~ConnectionTestWindow()
{
    if (m_test)
        m_test->cancel();
    joinWorker();
}

void ConnectionTestWindow::joinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void ConnectionTestWindow::start()
{
    if (m_running)
        return;
    joinWorker();
    m_running = true;
    m_report = {};
    m_troubleShown = false;
    m_details->clear();
    for (int k = 0; k < kConnectionStepCount; ++k) {
        QTreeWidgetItem *item = m_steps->topLevelItem(k);
        qDeleteAll(item->takeChildren());
        item->setIcon(StepColumn, blankIcon());
        item->setText(TimeColumn, {});
        item->setText(ResultColumn, {});
    }
    m_busy->setVisible(true);
    m_outcome->setText(tr("Testing..."));
    m_again->setEnabled(false);
    m_close->setText(tr("Cancel"));

    m_test = std::make_unique<ConnectionTest>(m_settings);
    m_test->setTimeLimit(m_limit);
    ConnectionTest *test = m_test.get();
    // The observer runs on the worker thread; every change of the window is posted to the
    // window's own thread, and dropped should the window be gone by then.
    m_worker = std::thread([this, test] {
        ConnectionTest::Observer observer;
        observer.started = [this](ConnectionStepKind kind) {
            QMetaObject::invokeMethod(
                this, [this, kind] { stepStarted(kind); }, Qt::QueuedConnection);
        };
        observer.finished = [this](const ConnectionStep &step) {
            QMetaObject::invokeMethod(
                this, [this, step] { stepFinished(step); }, Qt::QueuedConnection);
        };
        const ConnectionTestReport report = test->run(observer);
        QMetaObject::invokeMethod(
            this, [this, report] { runEnded(report); }, Qt::QueuedConnection);
    });
}

QString ConnectionTestWindow::detailsText() const
{
    return m_details->text();
}

void ConnectionTestWindow::showDetails(QTreeWidgetItem *item)
{
    if (item && item->parent())
        item = item->parent();
    if (!item) {
        m_details->clear();
        return;
    }
    QStringList lines{item->text(StepColumn) + QStringLiteral(": ") + item->text(ResultColumn)};
    for (int i = 0; i < item->childCount(); ++i)
        lines.append(item->child(i)->text(ResultColumn));
    m_details->setText(lines.join(QLatin1Char('\n')));
}

QString ConnectionTestWindow::resultText(ConnectionStepKind kind) const
{
    const QTreeWidgetItem *item = m_steps->topLevelItem(int(kind));
    QStringList lines{item->text(ResultColumn)};
    for (int i = 0; i < item->childCount(); ++i)
        lines.append(item->child(i)->text(ResultColumn));
    return lines.join(QLatin1Char('\n'));
}

void ConnectionTestWindow::stepStarted(ConnectionStepKind kind)
{
    QTreeWidgetItem *item = m_steps->topLevelItem(int(kind));
    item->setIcon(StepColumn, style()->standardIcon(QStyle::SP_BrowserReload));
    item->setText(ResultColumn, tr("running..."));
    m_steps->scrollToItem(item);
}

void ConnectionTestWindow::stepFinished(const ConnectionStep &step)
{
    QTreeWidgetItem *item = m_steps->topLevelItem(int(step.kind));
    item->setIcon(StepColumn, outcomeIcon(style(), step));
    const bool ran = step.outcome != StepOutcome::NotUsed && step.outcome != StepOutcome::Skipped;
    item->setText(TimeColumn, ran ? tr("%1 ms").arg(step.milliseconds) : QString());
    item->setText(ResultColumn, step.summary);
    QStringList lines;
    if (!step.cause.isEmpty())
        lines.append(step.cause);
    lines += step.notes;
    if (!step.rawError.isEmpty())
        lines.append(tr("Library: ") + step.rawError);
    for (const QString &line : lines) {
        auto *child = new QTreeWidgetItem(item);
        child->setText(ResultColumn, line);
        child->setToolTip(ResultColumn, line);
    }
    item->setToolTip(ResultColumn, lines.isEmpty() ? step.summary : lines.join(QLatin1Char('\n')));
    const bool troubled = step.outcome == StepOutcome::Failed ||
                          step.outcome == StepOutcome::Warning ||
                          step.outcome == StepOutcome::Cancelled;
    m_steps->setRootIsDecorated(true);
    item->setExpanded(troubled);
    // The first trouble is what the engineer wants to read in full.
    if (troubled && !m_troubleShown) {
        m_troubleShown = true;
        m_steps->setCurrentItem(item);
        showDetails(item);
    }
}

void ConnectionTestWindow::runEnded(const ConnectionTestReport &report)
{
    joinWorker();
    m_report = report;
    m_running = false;
    m_busy->setVisible(false);
    bool warned = false;
    for (const ConnectionStep &step : report.steps)
        warned = warned || step.outcome == StepOutcome::Warning;
    if (report.passed())
        m_outcome->setText(warned ? tr("Passed with warnings in %1 ms").arg(report.milliseconds)
                                  : tr("Passed in %1 ms").arg(report.milliseconds));
    else
        m_outcome->setText(tr("Failed after %1 ms").arg(report.milliseconds));
    m_again->setEnabled(true);
    m_close->setText(tr("Close"));
    emit testEnded();
}

void ConnectionTestWindow::reject()
{
    if (m_running && m_test) {
        // Cancel first; the worker ends within a fraction of a second.
        m_test->cancel();
        joinWorker();
        m_running = false;
    }
    QDialog::reject();
}
