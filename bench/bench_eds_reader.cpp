// Reading another device's data sheet of 5 000 objects (every fifth a RECORD of four
// sub-objects, as device profiles are), against pugixml parsing the same number of bytes of
// XML in the same run: the reader should stay within three times the bare XML parse.

#include "canopen/eds_reader.h"

// Qt
#include <QByteArray>
#include <QString>

// standard
#include "median_reporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <pugixml.hpp>

namespace {

constexpr int kObjects = 5000;

QByteArray g_eds;
QByteArray g_xml;

void appendValue(QByteArray &text, const QByteArray &section, const QByteArray &name, int type,
                 const char *access, int value)
{
    text += '[' + section + "]\r\nParameterName=" + name + "\r\nObjectType=0x7\r\nDataType=0x" +
            QByteArray::number(type, 16).rightJustified(4, '0') + "\r\nAccessType=" + access +
            "\r\nDefaultValue=0x" + QByteArray::number(value, 16).toUpper() +
            "\r\nLowLimit=0x0\r\nHighLimit=0xFFFF\r\nPDOMapping=1\r\n\r\n";
}

QByteArray dataSheet()
{
    QByteArray text = "[FileInfo]\r\nFileName=big.eds\r\nEDSVersion=4.0\r\n\r\n"
                      "[DeviceInfo]\r\nVendorName=Bench\r\nProductName=Big device\r\n"
                      "BaudRate_250=1\r\nBaudRate_500=1\r\n\r\n[ManufacturerObjects]\r\n"
                      "SupportedObjects=" +
                      QByteArray::number(kObjects) + "\r\n";
    for (int i = 0; i < kObjects; ++i)
        text += QByteArray::number(i + 1) + "=0x" + QByteArray::number(0x2000 + i, 16).toUpper() +
                "\r\n";
    text += "\r\n";
    for (int i = 0; i < kObjects; ++i) {
        const QByteArray index = QByteArray::number(0x2000 + i, 16).toUpper();
        if (i % 5 == 4) {
            text += '[' + index + "]\r\nParameterName=Channel " + QByteArray::number(i) +
                    "\r\nObjectType=0x9\r\nSubNumber=4\r\n\r\n";
            appendValue(text, index + "sub0", "Highest sub-index supported", 5, "ro", 3);
            for (int sub = 1; sub <= 3; ++sub)
                appendValue(text, index + "sub" + QByteArray::number(sub),
                            "Channel value " + QByteArray::number(sub), 6, "rw", sub);
        } else {
            appendValue(text, index, "Process value " + QByteArray::number(i), 7, "rww", i);
        }
    }
    return text;
}

// Rows of attributes, about as long as a value's section, up to size bytes.
QByteArray xmlOfSize(qsizetype size)
{
    QByteArray text = "<Device>";
    for (int i = 0; text.size() < size - 200; ++i)
        text += "<Object Index=\"0x" + QByteArray::number(0x2000 + i % 0xD000, 16).toUpper() +
                "\" Name=\"Process value " + QByteArray::number(i) +
                "\" ObjectType=\"0x7\" DataType=\"0x0007\" AccessType=\"rww\" DefaultValue=\"0x" +
                QByteArray::number(i, 16) +
                "\" LowLimit=\"0x0\" HighLimit=\"0xFFFF\" "
                "PDOMapping=\"1\"/>\r\n";
    text += "</Device>";
    return text;
}

void BM_ReadDataSheet(benchmark::State &state)
{
    const QString path = QStringLiteral("big.eds");
    qsizetype objects = 0;
    for (auto _ : state) {
        const EdsDevice device = parseEds(g_eds, path);
        objects = device.objects.size();
        benchmark::DoNotOptimize(device.objects.constData());
    }
    state.counters["objects"] = double(objects);
    state.SetBytesProcessed(state.iterations() * g_eds.size());
}
BENCHMARK(BM_ReadDataSheet)->Unit(benchmark::kMillisecond)->Repetitions(9);

void BM_PugixmlParsesAsManyBytes(benchmark::State &state)
{
    for (auto _ : state) {
        pugi::xml_document document;
        const pugi::xml_parse_result parsed =
            document.load_buffer(g_xml.constData(), size_t(g_xml.size()));
        if (!parsed)
            state.SkipWithError("the XML does not parse");
        benchmark::DoNotOptimize(document.first_child().internal_object());
    }
    state.SetBytesProcessed(state.iterations() * g_xml.size());
}
BENCHMARK(BM_PugixmlParsesAsManyBytes)->Unit(benchmark::kMillisecond)->Repetitions(9);

} // namespace

int main(int argc, char **argv)
{
    g_eds = dataSheet();
    g_xml = xmlOfSize(g_eds.size());
    const EdsDevice check = parseEds(g_eds, QStringLiteral("big.eds"));
    if (check.objects.size() != kObjects || !check.problems.isEmpty()) {
        std::fputs("the generated data sheet does not read as 5 000 objects without problems\n",
                   stderr);
        return 1;
    }
    std::printf("data sheet %lld bytes, XML %lld bytes\n", static_cast<long long>(g_eds.size()),
                static_cast<long long>(g_xml.size()));

    bench::MedianReporter reporter;
    bench::runInterleaved(argc, argv, reporter);
    const auto *read = reporter.median("BM_ReadDataSheet");
    const auto *parse = reporter.median("BM_PugixmlParsesAsManyBytes");
    if (read && parse)
        std::printf("median read %.2f ms, median pugixml parse %.2f ms, read / parse: %.2f\n",
                    read->real, parse->real, read->real / parse->real);
    return 0;
}
