// Another device's EDS or DCF file: read from the file as the program reads it, and from the
// bytes. Both give the same device; its objects and sub-objects stand in ascending order,
// each once; the problems stay bounded and name lines of the file; the PDOs are read with and
// without a node ID.

#include "canopen/eds_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    const QString path = Fuzz::writeScratchFile(QStringLiteral("device.eds"), bytes);
    const EdsDevice device = parseEds(bytes, path);
    const Result<EdsDevice> read = readEdsFile(path);
    FUZZ_EXPECT(read.ok() || device.objects.isEmpty(),
                "only a file without any section is refused");
    if (read.ok()) {
        FUZZ_EXPECT(read->objects == device.objects, "the file and its bytes read alike");
        FUZZ_EXPECT(read->problems == device.problems, "the file and its bytes read alike");
    }

    const qsizetype lines = bytes.count('\n') + 1;
    FUZZ_EXPECT(device.problems.size() <= EdsDevice::kMaxProblems, "the problems are bounded");
    for (const EdsProblem &problem : device.problems)
        FUZZ_EXPECT(problem.line >= 1 && problem.line <= lines, "a problem names a line");
    for (qsizetype i = 0; i < device.objects.size(); ++i) {
        const EdsDeviceObject &object = device.objects[i];
        FUZZ_EXPECT(i == 0 || device.objects[i - 1].index < object.index,
                    "objects ascend, each once");
        FUZZ_EXPECT(object.hasSubObjects() || object.subObjects.size() == 1, "a VAR is one value");
        for (qsizetype j = 1; j < object.subObjects.size(); ++j)
            FUZZ_EXPECT(object.subObjects[j - 1].subIndex < object.subObjects[j].subIndex,
                        "sub-objects ascend, each once");
        for (const EdsDeviceSubObject &sub : object.subObjects) {
            const EdsDataType *type = edsDataType(sub.dataType);
            FUZZ_EXPECT(sub.size == (type ? type->size : 0), "the size is the type's");
            FUZZ_EXPECT(device.find(object.index, sub.subIndex) == &sub, "find finds it");
        }
    }
    for (const std::optional<int> nodeId : {std::optional<int>(), std::optional<int>(127)}) {
        for (const EdsDevicePdo &pdo : edsDevicePdos(device, nodeId)) {
            FUZZ_EXPECT(pdo.number >= 1 && pdo.number <= 512, "a PDO number");
            FUZZ_EXPECT(pdo.mapped.size() <= 64, "at most 64 mapped objects");
            FUZZ_EXPECT(pdo.dataBytes() <= 64 * 32, "the mapped bytes are bounded");
        }
    }
    return 0;
}
