#include "canopen/eds_reader.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>

namespace {

// The public sample files (written by other CANopen projects) beside the project's tree.
QString sampleFile(const char *name)
{
    return QStringLiteral(DIZ_EDS_SAMPLES_DIR "/") + QLatin1String(name);
}

EdsDevice parsed(const char *text)
{
    return parseEds(QByteArrayView(text), QStringLiteral("dev.eds"));
}

QStringList problemTexts(const EdsDevice &device)
{
    QStringList texts;
    for (const EdsProblem &problem : device.problems)
        texts.append(device.problemText(problem));
    return texts;
}

// ---------------------------------------------------------------------------------------------
// The sample files

struct SampleCase
{
    const char *name;
    const char *file;
    const char *productName;
    QList<int> baudRates;
    // Counted on the files with grep and awk: every section [XXXX] is an object; an ARRAY or
    // RECORD has one sub-object per [XXXXsubY] section, or with CompactSubObj=N the N + 1
    // sub-indices 0 to N; a VAR has none.
    int objects;
    int subObjects;
    // DefaultValue of 0x1400 + n sub 1 and 0x1800 + n sub 1 with $NODEID = 5
    QList<quint32> receiveCobIds;
    QList<quint32> transmitCobIds;
    QList<int> receiveBytes; // mapped bytes, from the mapping entries' lengths
    QList<int> transmitBytes;
};

const SampleCase kSamples[] = {
    {"CANopenNode",
     "CANopenNode-DS301_profile.eds",
     "New Product",
     {10, 20, 50, 125, 250, 500, 800, 1000},
     33,
     160,
     // every PDO comes switched off (bit 31), the transmit ones without RTR (bit 30)
     {0x80000205, 0x80000305, 0x80000405, 0x80000505},
     {0xC0000185, 0xC0000285, 0xC0000385, 0xC0000485},
     {0, 0, 0, 0},
     {0, 0, 0, 0}},
    {"PythonCanopen",
     "python-canopen-sample.eds",
     "",
     {125, 250, 500, 1000},
     40,
     107,
     {0x205, 0x305, 0x405, 0x505}, // "1280+$NODEID" for the fourth
     {0x185, 0x285, 0x385, 0x485},
     // 0x60400010; 0x60400010 0x60600008; 0x60400010 0x607A0020; 0x60400010 0x60FF0020
     {2, 3, 6, 6},
     // 0x60410010; 0x60410010 0x60610008; 0x60410010 0x60640020; 0x60410010 0x606C0020
     {2, 3, 6, 6}},
};

class SampleFiles : public ::testing::TestWithParam<SampleCase>
{
};

// Files nobody on this project wrote: the counts of objects and sub-objects, the device and
// the PDOs with their COB-IDs for node 5 are what the files say.
TEST_P(SampleFiles, ReadsObjectsAndPdos)
{
    const SampleCase &sample = GetParam();
    ASSERT_TRUE(QFile::exists(sampleFile(sample.file))) << qPrintable(sampleFile(sample.file));

    const Result<EdsDevice> device = readEdsFile(sampleFile(sample.file));

    ASSERT_TRUE(device.ok()) << qPrintable(device.error().message);
    EXPECT_EQ(device->objects.size(), sample.objects);
    EXPECT_EQ(device->subObjectCount(), sample.subObjects);
    EXPECT_EQ(device->productName, QLatin1String(sample.productName));
    EXPECT_EQ(device->baudRates, sample.baudRates);
    const QList<EdsDevicePdo> pdos = edsDevicePdos(*device, 5);
    QList<quint32> receive, transmit;
    QList<int> receiveBytes, transmitBytes;
    for (const EdsDevicePdo &pdo : pdos) {
        ASSERT_TRUE(pdo.cobId) << pdo.number << qPrintable(pdo.notes.join(QLatin1Char('\n')));
        (pdo.direction == EdsPdoDirection::Receive ? receive : transmit).append(*pdo.cobId);
        (pdo.direction == EdsPdoDirection::Receive ? receiveBytes : transmitBytes)
            .append(pdo.dataBytes());
    }
    EXPECT_EQ(receive, sample.receiveCobIds);
    EXPECT_EQ(transmit, sample.transmitCobIds);
    EXPECT_EQ(receiveBytes, sample.receiveBytes);
    EXPECT_EQ(transmitBytes, sample.transmitBytes);
}

INSTANTIATE_TEST_SUITE_P(EdsReader, SampleFiles, ::testing::ValuesIn(kSamples),
                         [](const auto &info) { return std::string(info.param.name); });

// The python-canopen sample is a DCF with deliberate gaps: its node ID, the compact array with
// its names, the hexadecimal SubNumber, a lower-case [1a00] and a [3010Sub0] are read; the
// gaps (sub-objects left out, a list that miscounts) are problems, and reading goes on.
TEST(EdsReader, PythonSample_DcfDetailsAndGaps)
{
    const Result<EdsDevice> device = readEdsFile(sampleFile("python-canopen-sample.eds"));
    ASSERT_TRUE(device.ok());

    EXPECT_EQ(device->nodeId, 0x10);
    EXPECT_EQ(device->nodeName, QStringLiteral("Some name"));
    EXPECT_EQ(device->comments,
              QStringList({QStringLiteral("|-------------|"), QStringLiteral("| Don't panic |"),
                           QStringLiteral("|-------------|")}));
    EXPECT_TRUE(device->dummyUsage[3]);
    EXPECT_FALSE(device->dummyUsage[2]);
    const EdsDeviceObject *status = device->object(0x3004);
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->subObjects.size(), 4);
    EXPECT_EQ(status->subObjects[0].defaultValue, QStringLiteral("3"));
    EXPECT_EQ(status->subObjects[2].name, QStringLiteral("Sensor Status 2"));
    EXPECT_EQ(status->subObjects[2].dataType, 0x0006);
    EXPECT_EQ(status->subObjects[2].access, EdsAccess::ReadOnly);
    const EdsDeviceSubObject *rate = device->find(0x3002, 0);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->value(), QStringLiteral("5.200000")); // ParameterValue over DefaultValue
    ASSERT_NE(device->find(0x3010, 0), nullptr);
    EXPECT_EQ(device->find(0x3010, 0)->name, QStringLiteral("Temperature"));
    ASSERT_NE(device->object(0x1A00), nullptr);
    EXPECT_EQ(device->object(0x3050)->subObjects.size(), 3);

    const QStringList problems = problemTexts(*device);
    const auto has = [&](const QString &text) {
        return std::any_of(problems.cbegin(), problems.cend(),
                           [&](const QString &problem) { return problem.contains(text); });
    };
    EXPECT_TRUE(
        has(QStringLiteral("[1003] SubNumber: SubNumber says 9 sub-objects; the file has 6")))
        << qPrintable(problems.join(QLatin1Char('\n')));
    EXPECT_TRUE(has(QStringLiteral("[ManufacturerObjects] SupportedObjects: SupportedObjects says "
                                   "0 objects; the list has 1")));
    EXPECT_TRUE(has(QStringLiteral("[3003] the ARRAY or RECORD has no sub-object")));
}

// ---------------------------------------------------------------------------------------------
// Syntax

// Sections and keys without regard to case, blanks around "=" and around the line, comments,
// CR LF and LF mixed in one file, an empty line with blanks only.
TEST(EdsReader, CaseBlanksCommentsAndLineEnds)
{
    const EdsDevice device = parsed("; made by hand\r\n"
                                    "[deviceINFO]\r\n"
                                    "  PRODUCTNAME  =  Pump 7 \r\n"
                                    "vendorname=Acme\n"
                                    "   \n"
                                    "\t; BaudRate_10=1\n"
                                    "baudrate_250 = 1\r\n"
                                    "[2000]\n"
                                    "parametername=Speed\n"
                                    "OBJECTTYPE=0X7\n"
                                    "datatype = 0x0006\n"
                                    "accesstype = RW\n"
                                    "pdomapping=1\n");

    EXPECT_TRUE(device.problems.isEmpty())
        << qPrintable(problemTexts(device).join(QLatin1Char('\n')));
    EXPECT_EQ(device.productName, QStringLiteral("Pump 7"));
    EXPECT_EQ(device.vendorName, QStringLiteral("Acme"));
    EXPECT_EQ(device.baudRates, QList<int>({250}));
    const EdsDeviceSubObject *speed = device.find(0x2000, 0);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->name, QStringLiteral("Speed"));
    EXPECT_EQ(speed->dataType, 0x0006);
    EXPECT_EQ(speed->size, 2);
    EXPECT_EQ(speed->access, EdsAccess::ReadWrite);
    EXPECT_TRUE(speed->pdoMapping);
}

// Three encodings of "Pompe à eau": UTF-8 with and without its mark, Latin-1 (not UTF-8),
// and UTF-16 with its mark.
TEST(EdsReader, Encodings)
{
    const QString expected = QStringLiteral("Pompe \u00E0 eau");
    const QByteArray utf8 = "[DeviceInfo]\r\nProductName=Pompe \xC3\xA0 eau\r\n";
    const QByteArray latin1 = "[DeviceInfo]\r\nProductName=Pompe \xE0 eau\r\n";
    QByteArray utf16("\xFF\xFE", 2);
    const QString text = QString::fromUtf8(utf8);
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);

    for (const QByteArray &bytes : {utf8, QByteArray("\xEF\xBB\xBF") + utf8, latin1, utf16}) {
        const EdsDevice device = parseEds(bytes, QStringLiteral("dev.eds"));
        EXPECT_EQ(device.productName, expected) << bytes.toHex().constData();
        EXPECT_TRUE(device.problems.isEmpty());
    }
}

struct NumberCase
{
    const char *name;
    const char16_t *text;
    std::optional<int> nodeId;
    std::optional<qint64> expected;
};

const NumberCase kNumbers[] = {
    {"Decimal", u"384", {}, 384},
    {"Hex", u"0x1A0", {}, 0x1A0},
    {"HexUpperPrefix", u"0X1a0", {}, 0x1A0},
    {"Octal", u"0017", {}, 15},
    {"Zero", u"0", {}, 0},
    {"Negative", u"-10", {}, -10},
    {"Blanks", u"  12 ", {}, 12},
    {"NodeIdPlusHex", u"$NODEID+0x180", 5, 0x185},
    {"HexPlusNodeId", u"0x600+$NODEID", 5, 0x605},
    {"NodeIdLowerCaseBlanks", u"$nodeid + 0x80", 127, 0xFF},
    {"NodeIdAlone", u"$NODEID", 9, 9},
    {"NodeIdLargeConstant", u"$NODEID+0xC0000180", 5, 0xC0000185},
    {"NodeIdWithoutNode", u"$NODEID+0x180", {}, std::nullopt},
    {"OctalDigitNine", u"09", {}, std::nullopt},
    {"PrefixWithoutDigits", u"0x", {}, std::nullopt},
    {"Fraction", u"1.5", {}, std::nullopt},
    {"TrailingLetters", u"12abc", {}, std::nullopt},
    {"Empty", u"", {}, std::nullopt},
    {"TwoSignsNoTerm", u"5+", {}, std::nullopt},
    {"BeyondSixtyFourBits", u"0xFFFFFFFFFFFFFFFF", {}, std::nullopt},
    {"LargestSigned", u"0x7FFFFFFFFFFFFFFF", {}, std::numeric_limits<qint64>::max()},
    {"SumOverflows", u"0x7FFFFFFFFFFFFFFF+1", {}, std::nullopt},
    {"OtherVariable", u"$NODE+1", 5, std::nullopt},
};

class EdsNumbers : public ::testing::TestWithParam<NumberCase>
{
};

// Numbers as data sheets write them: decimal, 0x hexadecimal, leading-zero octal, and sums
// with $NODEID.
TEST_P(EdsNumbers, ResolvesLikeTheFormat)
{
    EXPECT_EQ(resolveEdsNumber(QStringView(GetParam().text), GetParam().nodeId),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(EdsReader, EdsNumbers, ::testing::ValuesIn(kNumbers),
                         [](const auto &info) { return std::string(info.param.name); });

// VAR, ARRAY and RECORD; sub sections in any order and with hexadecimal sub-indices, SubNumber
// in hexadecimal; the object lists name every object.
TEST(EdsReader, ObjectTypesAndSubSections)
{
    const EdsDevice device = parsed("[MandatoryObjects]\n"
                                    "SupportedObjects=1\n"
                                    "1=0x1000\n"
                                    "[OptionalObjects]\n"
                                    "SupportedObjects=2\n"
                                    "1=0x1003\n"
                                    "2=0x1018\n"
                                    "[1000]\nParameterName=Device type\nObjectType=0x7\n"
                                    "DataType=0x0007\nAccessType=const\nDefaultValue=0x191\n"
                                    "[1003]\nParameterName=Errors\nObjectType=0x8\nSubNumber=0x3\n"
                                    "[1003subA]\nParameterName=Error 10\nDataType=0x0007\n"
                                    "AccessType=ro\n"
                                    "[1003sub0]\nParameterName=Count\nDataType=0x0005\n"
                                    "AccessType=rw\nLowLimit=0\nHighLimit=10\n"
                                    "[1003sub1]\nParameterName=Error 1\nDataType=0x0007\n"
                                    "AccessType=ro\n"
                                    "[1018]\nParameterName=Identity\nObjectType=9\nSubNumber=2\n"
                                    "[1018sub0]\nParameterName=Highest\nDataType=5\nAccessType=ro\n"
                                    "[1018sub1]\nParameterName=Vendor\nDataType=7\nAccessType=ro\n"
                                    "DefaultValue=0x0000ABCD\n");

    EXPECT_TRUE(device.problems.isEmpty())
        << qPrintable(problemTexts(device).join(QLatin1Char('\n')));
    ASSERT_EQ(device.objects.size(), 3);
    EXPECT_EQ(device.objects[0].type, EdsObjectType::Var);
    EXPECT_EQ(device.objects[1].type, EdsObjectType::Array);
    EXPECT_EQ(device.objects[2].type, EdsObjectType::Record);
    EXPECT_EQ(device.objects[1].name, QStringLiteral("Errors"));
    QList<int> subs;
    for (const EdsDeviceSubObject &sub : device.objects[1].subObjects)
        subs.append(sub.subIndex);
    EXPECT_EQ(subs, QList<int>({0, 1, 10}));
    EXPECT_EQ(device.find(0x1003, 0)->highLimit, QStringLiteral("10"));
    EXPECT_EQ(device.find(0x1003, 10)->name, QStringLiteral("Error 10"));
    EXPECT_EQ(device.find(0x1018, 1)->value(), QStringLiteral("0x0000ABCD"));
    EXPECT_EQ(device.find(0x1000, 0)->access, EdsAccess::Const);
    EXPECT_EQ(device.subObjectCount(), 5);
}

// CompactSubObj: sub-index 0 holds the count, 1 to N take the object's type and access, their
// names from [XXXXName] (or the object's name and number) and a DCF's values from
// [XXXXValue]; the object links are kept.
TEST(EdsReader, CompactSubObjNamesValuesAndLinks)
{
    const EdsDevice device = parsed("[6000]\nParameterName=Inputs\nObjectType=0x8\n"
                                    "CompactSubObj=3\nDataType=0x0005\nAccessType=ro\n"
                                    "PDOMapping=1\nDefaultValue=0\n"
                                    "[6000Name]\nNrOfEntries=1\n2=Door switch\n"
                                    "[6000Value]\nNrOfEntries=1\n3=0x7\n"
                                    "[6000ObjectLinks]\nObjectLinks=2\n1=0x6002\n2=0x6003\n");

    EXPECT_TRUE(device.problems.isEmpty())
        << qPrintable(problemTexts(device).join(QLatin1Char('\n')));
    const EdsDeviceObject *inputs = device.object(0x6000);
    ASSERT_NE(inputs, nullptr);
    ASSERT_EQ(inputs->subObjects.size(), 4);
    EXPECT_EQ(inputs->subObjects[0].dataType, 0x0005);
    EXPECT_EQ(inputs->subObjects[0].access, EdsAccess::ReadOnly);
    EXPECT_EQ(inputs->subObjects[0].defaultValue, QStringLiteral("3"));
    EXPECT_EQ(inputs->subObjects[1].name, QStringLiteral("Inputs 1"));
    EXPECT_EQ(inputs->subObjects[2].name, QStringLiteral("Door switch"));
    EXPECT_TRUE(inputs->subObjects[2].pdoMapping);
    EXPECT_EQ(inputs->subObjects[2].size, 1);
    EXPECT_FALSE(inputs->subObjects[2].parameterValue.has_value());
    EXPECT_EQ(inputs->subObjects[3].value(), QStringLiteral("0x7"));
    EXPECT_EQ(inputs->objectLinks, QList<quint16>({0x6002, 0x6003}));
}

// [FileInfo], [DeviceInfo] with its numbers, [DummyUsage], [Comments], and a DCF's
// [DeviceComissioning] (the format's spelling).
TEST(EdsReader, InformationSections)
{
    const EdsDevice device = parsed("[FileInfo]\nFileName=drive.eds\nFileVersion=3\n"
                                    "EDSVersion=4.0\nDescription=Drive\nCreatedBy=Acme\n"
                                    "[DeviceInfo]\nVendorName=Acme\nVendorNumber=0x0000029C\n"
                                    "ProductName=Drive\nProductNumber=1234\nRevisionNumber=010\n"
                                    "OrderCode=D-1\nBaudRate_125=1\nBaudRate_1000=1\n"
                                    "BaudRate_500=0\nNrOfRXPDO=2\nNrOfTXPDO=3\n"
                                    "[DummyUsage]\nDummy0001=0\nDummy0005=1\nDummy0007=1\n"
                                    "[Comments]\nLines=2\nLine1=first\nLine2=second\n"
                                    "[DeviceComissioning]\nNodeID=0x22\nNodeName=Left drive\n"
                                    "Baudrate=250\n");

    EXPECT_TRUE(device.problems.isEmpty())
        << qPrintable(problemTexts(device).join(QLatin1Char('\n')));
    EXPECT_EQ(device.fileName, QStringLiteral("drive.eds"));
    EXPECT_EQ(device.fileVersion, QStringLiteral("3"));
    EXPECT_EQ(device.edsVersion, QStringLiteral("4.0"));
    EXPECT_EQ(device.description, QStringLiteral("Drive"));
    EXPECT_EQ(device.createdBy, QStringLiteral("Acme"));
    EXPECT_EQ(device.vendorNumber, 0x29Cu);
    EXPECT_EQ(device.productNumber, 1234u);
    EXPECT_EQ(device.revisionNumber, 8u); // leading zero: octal
    EXPECT_EQ(device.orderCode, QStringLiteral("D-1"));
    EXPECT_EQ(device.baudRates, QList<int>({125, 1000}));
    EXPECT_EQ(device.rxPdoCount, 2);
    EXPECT_EQ(device.txPdoCount, 3);
    EXPECT_EQ(device.dummyUsage,
              (std::array<bool, 8>{false, false, false, false, false, true, false, true}));
    EXPECT_EQ(device.comments, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(device.nodeId, 0x22);
    EXPECT_EQ(device.nodeName, QStringLiteral("Left drive"));
    EXPECT_EQ(device.commissionedBaudRate, 250);
}

// Every basic type has its size; a structure's code has none and is named by its number.
TEST(EdsReader, DataTypeSizesAndAccess)
{
    EXPECT_EQ(edsDataType(0x0001)->size, 1);
    EXPECT_EQ(edsDataType(0x0003)->size, 2);
    EXPECT_EQ(edsDataType(0x0010)->size, 3);
    EXPECT_EQ(edsDataType(0x0008)->size, 4);
    EXPECT_EQ(edsDataType(0x001B)->size, 8);
    EXPECT_EQ(edsDataType(0x0009)->size, 0);
    EXPECT_EQ(edsDataType(0x0040), nullptr);
    EXPECT_EQ(edsDataTypeName(0x0007), QStringLiteral("UNSIGNED32"));
    EXPECT_EQ(edsDataTypeName(0x0040), QStringLiteral("0x0040"));

    EXPECT_TRUE(edsReadable(EdsAccess::Const));
    EXPECT_FALSE(edsReadable(EdsAccess::WriteOnly));
    EXPECT_TRUE(edsWritable(EdsAccess::ReadWriteWrite));
    EXPECT_FALSE(edsWritable(EdsAccess::ReadOnly));
    EXPECT_FALSE(edsWritable(EdsAccess::Const));
}

// ---------------------------------------------------------------------------------------------
// PDOs

// A DCF's ParameterValue is what the device is configured with: COB-ID, transmission type,
// event time and mapping count come from it. The count in sub-index 0 limits the entries in
// use; a dummy entry fills a gap and takes its type's name; an object missing in the device
// is mapped but not found.
TEST(EdsReader, PdosFromTheConfiguredValues)
{
    const EdsDevice device =
        parsed("[DummyUsage]\nDummy0005=1\n"
               "[1800]\nParameterName=TPDO1\nObjectType=9\n"
               "[1800sub1]\nParameterName=COB-ID\nDataType=7\nAccessType=rw\n"
               "DefaultValue=$NODEID+0x180\nParameterValue=0x40000281\n"
               "[1800sub2]\nParameterName=Type\nDataType=5\nAccessType=rw\nDefaultValue=255\n"
               "ParameterValue=1\n"
               "[1800sub5]\nParameterName=Event\nDataType=6\nAccessType=rw\nDefaultValue=100\n"
               "[1A00]\nParameterName=TPDO1 mapping\nObjectType=9\n"
               "[1A00sub0]\nParameterName=Count\nDataType=5\nAccessType=rw\nDefaultValue=3\n"
               "[1A00sub1]\nParameterName=1\nDataType=7\nAccessType=rw\nDefaultValue=0x60000108\n"
               "[1A00sub2]\nParameterName=2\nDataType=7\nAccessType=rw\nDefaultValue=0x00050008\n"
               "[1A00sub3]\nParameterName=3\nDataType=7\nAccessType=rw\nDefaultValue=0x20000010\n"
               "[1A00sub4]\nParameterName=4\nDataType=7\nAccessType=rw\nDefaultValue=0x20000010\n"
               "[6000]\nParameterName=Inputs\nObjectType=8\nCompactSubObj=1\nDataType=5\n"
               "AccessType=ro\nPDOMapping=1\n");

    const QList<EdsDevicePdo> pdos = edsDevicePdos(device, 3);

    ASSERT_EQ(pdos.size(), 1);
    const EdsDevicePdo &pdo = pdos.front();
    EXPECT_EQ(pdo.direction, EdsPdoDirection::Transmit);
    EXPECT_EQ(pdo.number, 1);
    EXPECT_EQ(pdo.communicationIndex, 0x1800);
    EXPECT_EQ(pdo.mappingIndex, 0x1A00);
    EXPECT_EQ(pdo.cobId, 0x40000281u);
    EXPECT_TRUE(pdo.enabled());
    EXPECT_EQ(pdo.canId(), 0x281u);
    EXPECT_EQ(pdo.transmissionType, 1);
    EXPECT_EQ(pdo.eventTime, 100);
    EXPECT_FALSE(pdo.inhibitTime.has_value());
    ASSERT_EQ(pdo.mapped.size(), 3);
    EXPECT_EQ(pdo.mapped[0].index, 0x6000);
    EXPECT_EQ(pdo.mapped[0].subIndex, 1);
    EXPECT_EQ(pdo.mapped[0].bits, 8);
    EXPECT_TRUE(pdo.mapped[0].found);
    EXPECT_EQ(pdo.mapped[0].name, QStringLiteral("Inputs 1"));
    EXPECT_TRUE(pdo.mapped[1].dummy);
    EXPECT_TRUE(pdo.mapped[1].found);
    EXPECT_EQ(pdo.mapped[1].name, QStringLiteral("UNSIGNED8"));
    EXPECT_FALSE(pdo.mapped[2].found);
    EXPECT_EQ(pdo.mapped[2].bytes(), 2);
    EXPECT_EQ(pdo.dataBytes(), 4);
    EXPECT_TRUE(pdo.notes.isEmpty()) << qPrintable(pdo.notes.join(QLatin1Char('\n')));
}

// Without a node ID a COB-ID with $NODEID stays unresolved, with a note saying why; a
// mapping entry that is no number is a note, the others are kept; a mapping without a count
// takes every entry present.
TEST(EdsReader, PdoValuesThatCannotBeRead)
{
    const EdsDevice device =
        parsed("[1400]\nParameterName=RPDO1\nObjectType=9\n"
               "[1400sub1]\nParameterName=COB-ID\nDataType=7\nAccessType=rw\n"
               "DefaultValue=$NODEID+0x200\n"
               "[1600]\nParameterName=RPDO1 mapping\nObjectType=9\n"
               "[1600sub1]\nParameterName=1\nDataType=7\nAccessType=rw\nDefaultValue=0x2000ZZ08\n"
               "[1600sub2]\nParameterName=2\nDataType=7\nAccessType=rw\nDefaultValue=0x20010020\n");

    const QList<EdsDevicePdo> pdos = edsDevicePdos(device, std::nullopt);

    ASSERT_EQ(pdos.size(), 1);
    EXPECT_FALSE(pdos[0].cobId.has_value());
    EXPECT_FALSE(pdos[0].enabled());
    EXPECT_EQ(pdos[0].cobIdText, QStringLiteral("$NODEID+0x200"));
    ASSERT_EQ(pdos[0].mapped.size(), 1);
    EXPECT_EQ(pdos[0].mapped[0].index, 0x2001);
    EXPECT_EQ(pdos[0].notes,
              QStringList({QStringLiteral("COB-ID (1400sub1) \"$NODEID+0x200\" needs a node ID"),
                           QStringLiteral("mapping entry (1600sub1) \"0x2000ZZ08\" is not a "
                                          "number from 0 to 4294967295")}));
    EXPECT_EQ(edsDevicePdos(device, 7)[0].cobId, 0x207u);
}

// ---------------------------------------------------------------------------------------------
// Damaged files

struct DamageCase
{
    const char *name;
    const char *text;
    // one of the problems: "line N: [SECTION] KEY: WHAT"
    const char *problem;
};

// Each file keeps a good object [2000] before the damage and [2001] after it.
#define GOOD_2000 "[2000]\nParameterName=A\nDataType=5\nAccessType=ro\n"
#define GOOD_2001 "[2001]\nParameterName=B\nDataType=6\nAccessType=rw\n"

const DamageCase kDamages[] = {
    {"HeaderNotClosed", GOOD_2000 "[1000\nDataType=7\n" GOOD_2001,
     "line 5: the section header \"[1000\" has no closing ]"},
    {"LineWithoutEquals", GOOD_2000 "just words\n" GOOD_2001,
     "line 5: [2000] \"just words\" is neither a section header nor KEY=VALUE"},
    {"KeyBeforeFirstSection", "DataType=7\n" GOOD_2000 GOOD_2001,
     "line 1: DataType: a key before the first section"},
    {"DataTypeNotANumber",
     GOOD_2000 "[2002]\nParameterName=C\nDataType=0xZZ\nAccessType=ro\n" GOOD_2001,
     "line 7: [2002] DataType: \"0xZZ\" is not a number from 0 to 65535"},
    {"DataTypeMissing", GOOD_2000 "[2002]\nParameterName=C\nAccessType=ro\n" GOOD_2001,
     "line 5: [2002] DataType: the key is missing or empty"},
    {"AccessTypeUnknown",
     GOOD_2000 "[2002]\nParameterName=C\nDataType=5\nAccessType=rx\n" GOOD_2001,
     "line 8: [2002] AccessType: \"rx\" is none of ro, wo, rw, rwr, rww, const"},
    {"ObjectTypeUnknown",
     GOOD_2000 "[2002]\nParameterName=C\nObjectType=4\nDataType=5\n"
               "AccessType=ro\n" GOOD_2001,
     "line 7: [2002] ObjectType: 4 is none of 0, 2, 5 to 9; read as VAR (7)"},
    {"PdoMappingNotAFlag",
     GOOD_2000 "[2002]\nParameterName=C\nDataType=5\nAccessType=ro\n"
               "PDOMapping=2\n" GOOD_2001,
     "line 9: [2002] PDOMapping: \"2\" is not a number from 0 to 1"},
    {"SectionTwice", GOOD_2000 "[2000]\nParameterName=X\n" GOOD_2001,
     "line 5: [2000] the section is there twice; the first one counts"},
    {"KeyTwice", GOOD_2000 "parametername=X\n" GOOD_2001,
     "line 5: [2000] parametername: the key is there twice; the first one counts"},
    {"SubWithoutObject",
     GOOD_2000 "[2002sub1]\nParameterName=C\nDataType=5\nAccessType=ro\n" GOOD_2001,
     "line 5: [2002sub1] there is no section [2002] for this sub-object"},
    {"SubOfAVar", GOOD_2000 "[2000sub1]\nParameterName=C\nDataType=5\nAccessType=ro\n" GOOD_2001,
     "line 5: [2000sub1] the object is no ARRAY or RECORD; the section is ignored"},
    {"SubIndexBeyondByte",
     GOOD_2000 "[2002]\nParameterName=C\nObjectType=9\nSubNumber=1\n"
               "[2002sub100]\nParameterName=D\n" GOOD_2001,
     "line 9: [2002sub100] the sub-index is beyond 0xFF; the section is ignored"},
    {"ListedObjectMissing",
     "[OptionalObjects]\nSupportedObjects=2\n1=0x2000\n2=0x2005\n" GOOD_2000 GOOD_2001,
     "line 4: [OptionalObjects] 2: lists the object 0x2005, which has no section"},
    {"CommentLineMissing", "[Comments]\nLines=2\nLine1=a\n" GOOD_2000 GOOD_2001,
     "line 1: [Comments] Lines says 2 lines; Line2 is missing"},
    {"NodeIdOutOfRange", "[DeviceComissioning]\nNodeID=128\n" GOOD_2000 GOOD_2001,
     "line 2: [DeviceComissioning] NodeID: \"128\" is not a number from 1 to 127"},
    {"CompactNameBeyondCount",
     GOOD_2000 "[2002]\nParameterName=C\nObjectType=8\nCompactSubObj=2\n"
               "DataType=5\nAccessType=ro\n[2002Name]\n3=Third\n" GOOD_2001,
     "line 12: [2002Name] 3: not a sub-index from 1 to 2 (CompactSubObj)"},
};

class DamagedFiles : public ::testing::TestWithParam<DamageCase>
{
};

// A damaged file is read as far as it can be: the problem names the line, the section and the
// key, and the good objects around the damage are kept.
TEST_P(DamagedFiles, NamesThePlaceAndKeepsTheRest)
{
    const EdsDevice device = parsed(GetParam().text);

    const QStringList problems = problemTexts(device);
    EXPECT_TRUE(
        problems.contains(QStringLiteral("dev.eds: ") + QString::fromUtf8(GetParam().problem)))
        << qPrintable(problems.join(QLatin1Char('\n')));
    ASSERT_NE(device.find(0x2000, 0), nullptr);
    EXPECT_EQ(device.find(0x2000, 0)->name, QStringLiteral("A"));
    ASSERT_NE(device.find(0x2001, 0), nullptr);
    EXPECT_EQ(device.find(0x2001, 0)->access, EdsAccess::ReadWrite);
}

INSTANTIATE_TEST_SUITE_P(EdsReader, DamagedFiles, ::testing::ValuesIn(kDamages),
                         [](const auto &info) { return std::string(info.param.name); });

// A file that cannot be read, and one without a single section, are refused with the file's
// name; a flood of damaged lines keeps a bounded list of problems and counts the rest.
TEST(EdsReader, UnreadableFilesAndBoundedProblems)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("missing.eds"));
    const Result<EdsDevice> none = readEdsFile(missing);
    ASSERT_FALSE(none.ok());
    EXPECT_TRUE(none.error().message.contains(QDir::toNativeSeparators(missing)));

    const QString text = dir.filePath(QStringLiteral("notes.eds"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some notes\nno sections here\n");
    file.close();
    const Result<EdsDevice> notes = readEdsFile(text);
    ASSERT_FALSE(notes.ok());
    EXPECT_EQ(notes.error().message,
              QDir::toNativeSeparators(text) +
                  QStringLiteral(": line 1: holds no section: not an EDS or DCF file"));

    const EdsDevice flood =
        parseEds(QByteArray("[2000]\n") + QByteArray("x\n").repeated(5000), QStringLiteral("f"));
    EXPECT_EQ(flood.problems.size(), EdsDevice::kMaxProblems);
    EXPECT_EQ(flood.problems.size() + flood.problemsLeftOut, 5000 + 3); // + 3 keys missing
}

} // namespace
