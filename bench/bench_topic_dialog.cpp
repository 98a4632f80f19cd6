// Opening the MQTT topic dialog on 2 x 1024 full rows (load plus the first paint of what the
// grid shows) and OK on it, against the document load alone. The dialog paints its cells
// through one delegate, so opening should cost little more than reading the document.

#include "common/app_context.h"
#include "common/message_sink.h"
#include "mqtt/mqtt_topic_document.h"
#include "mqtt/ui/mqtt_set_topic_dialog.h"

// Qt
#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

// standard
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

// Answers every question with Yes and keeps quiet otherwise.
class QuietMessages final : public MessageSink
{
public:
    void error(const QString &) override { ++errors; }
    void warning(const QString &) override {}
    void information(const QString &) override {}
    bool question(const QString &) override { return true; }
    int errors = 0;
};

// Every row used and valid, hidden columns filled.
MqttTopicDocument fullTopics()
{
    MqttTopicDocument document;
    for (int row = 1; row <= MqttTopicDocument::kTopicRows; ++row) {
        const QString position = QString::number((row - 1) % 1440);
        document.publish.setRowCells(
            row,
            {QStringLiteral("plant/line%1/value").arg(row), QStringLiteral("N"),
             QStringLiteral("1"), QStringLiteral("Int"), QStringLiteral("2"), position,
             QStringLiteral("10.0.0.%1").arg(row % 256), QStringLiteral("N"), QStringLiteral("in"),
             QStringLiteral("{\"value\":$VALUE$}"), QStringLiteral("Y"), QStringLiteral("N"),
             QStringLiteral("Y"), QStringLiteral("1000"), QStringLiteral("Value %1").arg(row)});
        document.subscribe.setRowCells(
            row, {QStringLiteral("plant/line%1/set").arg(row), QStringLiteral("N"),
                  QStringLiteral("0"), QStringLiteral("Float"), QStringLiteral("4"), position,
                  QStringLiteral("10.1.0.%1").arg(row % 256), QStringLiteral("502"),
                  QStringLiteral("UDP"), QStringLiteral("x"), QStringLiteral("N"),
                  QStringLiteral("$VALUE$"), QStringLiteral("Set %1").arg(row)});
    }
    document.allowCrLf = true;
    return document;
}

struct Fixture
{
    Fixture()
    {
        context.messages = &messages;
        context.settings.documents.mqttSetTopic =
            folder.filePath(QStringLiteral("MQTT_Set_Topic.xml"));
        ok = folder.isValid() && fullTopics().save(path()).ok();
        dialog = new TFMQTT_Set_Topic(context);
        // Shown once, as the program shows it, so that each opening paints a laid-out dialog.
        dialog->show();
    }
    ~Fixture() { delete dialog; }
    QString path() const { return context.settings.documents.mqttSetTopic; }

    QTemporaryDir folder;
    QuietMessages messages;
    AppContext context;
    TFMQTT_Set_Topic *dialog = nullptr;
    bool ok = false;
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

void BM_TopicDocumentLoad(benchmark::State &state)
{
    for (auto _ : state) {
        Result<MqttTopicDocument> loaded = MqttTopicDocument::load(fixture().path());
        benchmark::DoNotOptimize(loaded);
    }
}

// FormShow (load, models, checks of every row) and the first paint of the visible cells.
void BM_TopicDialogOpen(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        if (!f.dialog->FormShow())
            state.SkipWithError("the document did not load");
        QPixmap painted = f.dialog->grab();
        benchmark::DoNotOptimize(painted);
    }
}

// OK: the check of both tables, the gap check and the atomic save.
void BM_TopicDialogOk(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.dialog->FormShow())
        state.SkipWithError("the document did not load");
    for (auto _ : state) {
        f.dialog->Btn_OKClick();
        if (f.dialog->result() != QDialog::Accepted || f.messages.errors != 0)
            state.SkipWithError("OK did not save");
        f.dialog->setResult(0);
    }
}

BENCHMARK(BM_TopicDocumentLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopicDialogOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopicDialogOk)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!fixture().ok) {
        std::fputs("bench_topic_dialog: cannot write the topic document\n", stderr);
        return EXIT_FAILURE;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
