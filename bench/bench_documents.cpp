// Load, check and save of each table document filled to its last row, and the bare pugixml
// parse of the same topic document, to see what the table layer adds to the parser.

#include "canopen/pdo_check.h"
#include "canopen/sdo_client_check.h"
#include "canopen/sdo_server_check.h"
#include "common/xml_file.h"
#include "mqtt/mqtt_topic_check.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

QString number(int value)
{
    return QString::number(value);
}

// Every row used and valid, so that the check walks every row of both tables.
MqttTopicDocument fullTopics()
{
    MqttTopicDocument document;
    for (int row = 1; row <= MqttTopicDocument::kTopicRows; ++row) {
        const QString position = number((row - 1) % 1440);
        document.publish.setRowCells(row, {QStringLiteral("plant/line%1/value").arg(row),
                                           QStringLiteral("N"),
                                           QStringLiteral("1"),
                                           QStringLiteral("Int"),
                                           QStringLiteral("2"),
                                           position,
                                           {},
                                           QStringLiteral("N"),
                                           {},
                                           QStringLiteral("{\"value\":$VALUE$}"),
                                           QStringLiteral("Y"),
                                           QStringLiteral("N"),
                                           QStringLiteral("Y"),
                                           QStringLiteral("1000"),
                                           QStringLiteral("Value %1").arg(row)});
        document.subscribe.setRowCells(row, {QStringLiteral("plant/line%1/set").arg(row),
                                             QStringLiteral("N"),
                                             QStringLiteral("0"),
                                             QStringLiteral("Float"),
                                             QStringLiteral("4"),
                                             position,
                                             {},
                                             {},
                                             {},
                                             {},
                                             QStringLiteral("N"),
                                             QStringLiteral("$VALUE$"),
                                             QStringLiteral("Set %1").arg(row)});
    }
    return document;
}

SdoServerDocument fullSdoServer()
{
    SdoServerDocument document;
    for (int row = 1; row <= SdoServerDocument::kRows; ++row) {
        const QStringList cells{QStringLiteral("0x%1").arg(0x2000 + row, 4, 16, QLatin1Char('0')),
                                number(row % 256),
                                QStringLiteral("4"),
                                number(row % 1436),
                                number(row % 1436 + 1),
                                number(row % 1436 + 2),
                                number(row % 1436 + 3),
                                QStringLiteral("Object %1").arg(row)};
        document.read.setRowCells(row, cells);
        document.write.setRowCells(row, cells);
    }
    return document;
}

SdoClientDocument fullSdoClient()
{
    SdoClientDocument document;
    for (int row = 1; row <= SdoClientDocument::kRows; ++row) {
        const QString device = number(row % 127 + 1);
        const QString index = QStringLiteral("0x%1").arg(0x2000 + row, 4, 16, QLatin1Char('0'));
        const QString b1 = number(row % 1436);
        document.read.setRowCells(row, {device, index, QStringLiteral("0"), QStringLiteral("4"),
                                        QStringLiteral("500"), b1, number(row % 1436 + 1),
                                        number(row % 1436 + 2), number(row % 1436 + 3),
                                        QStringLiteral("Request %1").arg(row)});
        document.write.setRowCells(row, {device,
                                         index,
                                         QStringLiteral("1"),
                                         QStringLiteral("2"),
                                         QStringLiteral("0"),
                                         QStringLiteral("Y"),
                                         b1,
                                         number(row % 1436 + 1),
                                         {},
                                         {},
                                         QStringLiteral("Request %1").arg(row)});
    }
    return document;
}

PdoDocument fullPdo()
{
    PdoDocument document;
    for (int row = 1; row <= PdoDocument::kRows; ++row) {
        QStringList addresses;
        for (int byte = 0; byte < 8; ++byte)
            addresses.append(number(row * 8 + byte));
        document.receive.setRowCells(
            row, QStringList{QStringLiteral("0x%1").arg(0x180 + row, 0, 16), QStringLiteral("8")} +
                     addresses +
                     QStringList{QStringLiteral("100"), QStringLiteral("Rx %1").arg(row)});
        document.transmit.setRowCells(
            row, QStringList{QStringLiteral("0x%1").arg(0x200 + row, 0, 16), QStringLiteral("8")} +
                     addresses +
                     QStringList{QStringLiteral("50"), QStringLiteral("Y"),
                                 QStringLiteral("Tx %1").arg(row)});
    }
    return document;
}

// The folder of the documents for the whole run.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString pathOf(const char *name)
{
    return folder().filePath(QString::fromLatin1(name));
}

template <typename Document>
void loadDocument(benchmark::State &state, const char *name, const Document &full)
{
    const QString path = pathOf(name);
    if (!full.save(path).ok()) {
        state.SkipWithError("cannot write the document");
        return;
    }
    for (auto _ : state) {
        Result<Document> loaded = Document::load(path);
        if (!loaded.ok()) {
            state.SkipWithError("the document does not load");
            return;
        }
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(full.toXml().size()));
}

template <typename Document> void checkDocument(benchmark::State &state, const Document &full)
{
    if (Controllo_dati(full)) {
        state.SkipWithError("the full document does not pass its check");
        return;
    }
    for (auto _ : state) {
        auto failure = Controllo_dati(full);
        benchmark::DoNotOptimize(failure);
    }
}

template <typename Document>
void saveDocument(benchmark::State &state, const char *name, const Document &full)
{
    const QString path = pathOf(name);
    for (auto _ : state) {
        if (!full.save(path).ok()) {
            state.SkipWithError("cannot write the document");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t(full.toXml().size()));
}

const MqttTopicDocument &topics()
{
    static const MqttTopicDocument document = fullTopics();
    return document;
}
const SdoServerDocument &sdoServer()
{
    static const SdoServerDocument document = fullSdoServer();
    return document;
}
const SdoClientDocument &sdoClient()
{
    static const SdoClientDocument document = fullSdoClient();
    return document;
}
const PdoDocument &pdo()
{
    static const PdoDocument document = fullPdo();
    return document;
}

void BM_MqttTopicLoad(benchmark::State &state)
{
    loadDocument(state, "MQTT_Set_Topic.xml", topics());
}

// The same file as BM_MqttTopicLoad, read and parsed by pugixml with the same options and
// nothing else: the floor the load cannot go below.
void BM_MqttTopicPugixmlParse(benchmark::State &state)
{
    const QString path = pathOf("MQTT_Set_Topic_parse.xml");
    if (!topics().save(path).ok()) {
        state.SkipWithError("cannot write the document");
        return;
    }
    const QByteArray nativePath = QFile::encodeName(path);
    for (auto _ : state) {
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed =
            doc.load_file(nativePath.constData(), pugi::parse_default | pugi::parse_comments,
                          pugi::encoding_auto);
        if (!parsed) {
            state.SkipWithError("pugixml cannot parse the document");
            return;
        }
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(topics().toXml().size()));
}

void BM_MqttTopicCheck(benchmark::State &state)
{
    checkDocument(state, topics());
}
void BM_MqttTopicSave(benchmark::State &state)
{
    saveDocument(state, "MQTT_Set_Topic_save.xml", topics());
}
void BM_SdoServerLoad(benchmark::State &state)
{
    loadDocument(state, "SDO_Server_CANopen.xml", sdoServer());
}
void BM_SdoServerCheck(benchmark::State &state)
{
    checkDocument(state, sdoServer());
}
void BM_SdoServerSave(benchmark::State &state)
{
    saveDocument(state, "SDO_Server_CANopen_save.xml", sdoServer());
}
void BM_SdoClientLoad(benchmark::State &state)
{
    loadDocument(state, "SDO_Client_CANopen.xml", sdoClient());
}
void BM_SdoClientCheck(benchmark::State &state)
{
    checkDocument(state, sdoClient());
}
void BM_SdoClientSave(benchmark::State &state)
{
    saveDocument(state, "SDO_Client_CANopen_save.xml", sdoClient());
}
void BM_PdoLoad(benchmark::State &state)
{
    loadDocument(state, "PDO_CANopen.xml", pdo());
}
void BM_PdoCheck(benchmark::State &state)
{
    checkDocument(state, pdo());
}
void BM_PdoSave(benchmark::State &state)
{
    saveDocument(state, "PDO_CANopen_save.xml", pdo());
}

BENCHMARK(BM_MqttTopicPugixmlParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MqttTopicLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MqttTopicCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MqttTopicSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdoServerLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdoServerCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdoServerSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdoClientLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdoClientCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdoClientSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdoLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PdoCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PdoSave)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!folder().isValid()) {
        std::fputs("bench_documents: cannot create a temporary folder\n", stderr);
        return EXIT_FAILURE;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
