#include "canopen/pdo_document.h"
#include "canopen/sdo_client_document.h"
#include "canopen/sdo_server_document.h"
#include "common/table_csv.h"
#include "mqtt/mqtt_topic_check.h"
#include "mqtt/mqtt_topic_document.h"

// Qt
#include <QFile>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <string>

namespace {

using enum ColumnKind;
using enum WhenMissing;

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

QString dataFile(const char *name)
{
    return QStringLiteral(DIZ_TEST_DATA_DIR "/common/") + QString::fromLatin1(name);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A small table of each kind of column: Key required, Flag a check box that reads "N" when
// missing, Note hidden and empty when missing.
constexpr TableColumn kColumns[] = {
    {"Key", Text, Fails},
    {"Flag", CheckBox, No},
    {"Note", Hidden, Empty},
};
constexpr TableLayout kLayout{"Things", 3, 1, kColumns};

// The bytes a spreadsheet program gets: BOM, header row, one record per row up to the last row
// holding text (the gap in row 2 travels along), CR LF, quotes only where a field needs them.
TEST(TableCsvExport, WritesHeaderAndRowsUpToTheLastUsedOne)
{
    GridTable table = kLayout.emptyTable();
    table.setRowCells(1, {utf8("a,1"), utf8("Y"), utf8("line\r\nbreak")});
    table.setRowCells(3, {utf8("\xc3\xbc;"), QString(), utf8("\"q\"")});

    const QByteArray csv = exportTableCsv(kLayout, table);

    EXPECT_EQ(csv, QByteArray("\xEF\xBB\xBF"
                              "Key,Flag,Note\r\n"
                              "\"a,1\",Y,\"line\r\nbreak\"\r\n"
                              ",,\r\n"
                              "\"\xC3\xBC;\",,\"\"\"q\"\"\"\r\n"));
}

// An empty table still names its columns, so a spreadsheet user can fill it in.
TEST(TableCsvExport, EmptyTableGivesTheHeaderRowOnly)
{
    EXPECT_EQ(exportTableCsv(kLayout, kLayout.emptyTable()),
              QByteArray("\xEF\xBB\xBFKey,Flag,Note\r\n"));
}

// Each table of a document through CSV and back, then saved: the bytes of the original.
template <typename Document>
QByteArray roundTrip(const QString &path, std::initializer_list<GridTable Document::*> tables,
                     std::initializer_list<const TableLayout *> layouts)
{
    Result<Document> document = Document::load(path);
    EXPECT_TRUE(document.ok()) << document.error().message.toStdString();
    if (!document)
        return {};
    auto layout = layouts.begin();
    for (GridTable Document::*table : tables) {
        const QByteArray csv = exportTableCsv(**layout, (*document).*table);
        // Precondition: the fixture fills every table, so the trip is not vacuous.
        EXPECT_GT(csv.count('\n'), 1) << (*layout)->section;
        // Back into a table that differs, so the import has to do the work.
        ((*document).*table).setCell(1, 1, QStringLiteral("changed"));
        const Result<TableCsvImport> back =
            importTableCsv(csv, **layout, QStringLiteral("trip.csv"));
        EXPECT_TRUE(back.ok()) << back.error().message.toStdString();
        if (back) {
            EXPECT_TRUE(back->missingColumns.isEmpty());
            (*document).*table = back->table;
        }
        ++layout;
    }
    return document->toXml();
}

struct RoundTripCase
{
    const char *name;
    const char *file;
    QByteArray (*trip)(const QString &path);
};

const RoundTripCase kRoundTrips[] = {
    {"Topics", "MQTT_Set_Topic.xml",
     [](const QString &path) {
         return roundTrip<MqttTopicDocument>(
             path, {&MqttTopicDocument::publish, &MqttTopicDocument::subscribe},
             {&MqttTopicDocument::publishLayout(), &MqttTopicDocument::subscribeLayout()});
     }},
    {"SdoServer", "SDO_Server_CANopen.xml",
     [](const QString &path) {
         return roundTrip<SdoServerDocument>(
             path, {&SdoServerDocument::read, &SdoServerDocument::write},
             {&SdoServerDocument::readLayout(), &SdoServerDocument::writeLayout()});
     }},
    {"SdoClient", "SDO_Client_CANopen.xml",
     [](const QString &path) {
         return roundTrip<SdoClientDocument>(
             path, {&SdoClientDocument::read, &SdoClientDocument::write},
             {&SdoClientDocument::readLayout(), &SdoClientDocument::writeLayout()});
     }},
    {"Pdo", "PDO_CANopen.xml",
     [](const QString &path) {
         return roundTrip<PdoDocument>(
             path, {&PdoDocument::receive, &PdoDocument::transmit},
             {&PdoDocument::receiveLayout(), &PdoDocument::transmitLayout()});
     }},
};

class TableCsvRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

// The fixtures hold templates with CR LF and LF, commas, quotes, semicolons, tabs, blanks at
// both ends, a leading U+FEFF and text beyond Latin-1, in hidden columns too. Export then
// import of every table must give back the document byte for byte.
TEST_P(TableCsvRoundTrip, GivesBackTheSameDocument)
{
    const QString path = dataFile(GetParam().file);
    const QByteArray original = readFile(path);
    ASSERT_FALSE(original.isEmpty()) << path.toStdString();

    EXPECT_EQ(GetParam().trip(path).toStdString(), original.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Documents, TableCsvRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto &info) { return std::string(info.param.name); });

// A file as a spreadsheet program saves it as "CSV UTF-8" with regional settings that use the
// decimal comma: semicolons, a byte-order mark, CR LF, quoted fields (one with a line break
// the program wrote as LF), columns in its own order, three hidden columns left out, an
// unnamed empty column at the end and a formatted empty row.
TEST(TableCsvImport, ReadsASpreadsheetFileWithDecimalCommaSettings)
{
    const Result<TableCsvImport> imported =
        readTableCsvFile(dataFile("publish_semicolon_bom.csv"), MqttTopicDocument::publishLayout());

    ASSERT_TRUE(imported.ok()) << imported.error().message.toStdString();
    EXPECT_EQ(imported->separator, u';');
    EXPECT_EQ(imported->rows, 2);
    EXPECT_EQ(imported->missingColumns,
              QStringList({utf8("IPAddress"), utf8("FormatHex"), utf8("InputTemplate")}));
    MqttTopicDocument document;
    document.publish = imported->table;
    EXPECT_EQ(document.publish.rowCells(1),
              QStringList({utf8("plant/hall 3/temp"), utf8("N"), utf8("1"), utf8("Float"),
                           utf8("4"), utf8("0"), QString(), utf8("N"), QString(),
                           utf8("{\"t\": $VALUE$,\n\"unit\": \"\xc2\xb0"
                                "C\"}"),
                           utf8("Y"), utf8("N"), utf8("Y"), utf8("1000"),
                           utf8("Temperatur 21,5 \xc2\xb0"
                                "C")}));
    EXPECT_EQ(document.publish.cell(2, MqttPublishColumn::Mnemonic),
              utf8("Druck; Mittelwert 0,5 bar"));
    EXPECT_EQ(document.publish.rowCells(3),
              MqttTopicDocument::publishLayout().emptyTable().rowCells(3));
    EXPECT_FALSE(Controllo_dati(document).has_value());
}

struct RefusedCase
{
    const char *name;
    QByteArray bytes;
    const char *message; // what follows "in.csv: "
};

const RefusedCase kRefused[] = {
    {"NotUtf8", QByteArray("Key,Flag,Note\r\nZ\xE4hler,,\r\n"),
     "the file is not UTF-8 text; save it from the spreadsheet program as CSV UTF-8"},
    // Characters that an XML 1.0 document cannot hold, named with their cell; the line is that
    // of the character, whatever the line ends and however many lines a quoted field takes.
    {"NulCharacter", QByteArray("Key,Flag,Note\r\na,,\r\nb\0,,\r\n", 26),
     "line 3: row 2, column \"Key\" holds the control character U+0000, which no table cell "
     "can hold"},
    {"NulOnLine3OfCrOnlyFile", QByteArray("Key,Flag,Note\ra,,\rb\0,,\r", 23),
     "line 3: row 2, column \"Key\" holds the control character U+0000, which no table cell "
     "can hold"},
    {"EscapeInQuotedLines", QByteArray("Note,Key\n\"x\r\ny\ry\n\x1b[31m\",a\n"),
     "line 5: row 1, column \"Note\" holds the control character U+001B, which no table cell "
     "can hold"},
    {"VerticalTab", QByteArray("Key;Flag;Note\r\na;;\r\n;;\r\nc;N;x\x0by\r\n"),
     "line 4: row 3, column \"Note\" holds the control character U+000B, which no table cell "
     "can hold"},
    {"Noncharacter", QByteArray("Key,Flag,Note\r\n\xEF\xBF\xBF,,\r\n"),
     "line 2: row 1, column \"Key\" holds the character U+FFFF, which no table cell can hold"},
    {"ControlCharacterInHeader",
     QByteArray("Key,\x01"
                "Flag\r\n"),
     "line 1: column 2 of the header row holds the control character U+0001, which no column "
     "name has"},
    {"NoHeader", QByteArray("\xEF\xBB\xBF"), "the file has no header row"},
    {"UnknownColumn", QByteArray("Key,Flags,Note\r\n"),
     "line 1: unknown column \"Flags\"; the table Things has the columns Key, Flag, Note"},
    {"RepeatedColumn", QByteArray("Key;Note;Note\r\n"),
     "line 1: the column \"Note\" appears twice"},
    {"RequiredColumnMissing", QByteArray("Flag,Note\r\n"),
     "the column \"Key\" is missing; the table Things needs it"},
    {"FieldCountDiffers", QByteArray("Key,Flag,Note\r\na,Y,x\r\n\"b\r\nc\",N\r\n"),
     "line 3: the record has 2 fields, the header row 3"},
    // The reading stops at the first record past the last row: the broken quote after it is
    // never reached. Empty records between rows are rows; blank lines are not.
    {"TooManyRows",
     QByteArray("Key,Flag,Note\r\na,,\r\n\r\n,,\r\n\r\nc,,\r\nd,,\r\n\"never closed"),
     "line 7: the file holds more rows than the 3 of the table Things"},
    {"TooManyColumns", QByteArray("Key,Flag,Note") + QByteArray(16382, ','),
     "line 1: the header row has more than 16384 columns, more than a spreadsheet program "
     "writes"},
    {"BrokenQuote", QByteArray("Key,Flag,Note\r\n\"a\"b,,\r\n"),
     "line 2: text after the closing quote of a field"},
    {"UnnamedColumnWithValues", QByteArray("Key,Flag,Note,\r\na,,,\r\nb,,,oops\r\n"),
     "line 3: column 4 has no name in the header row but holds values"},
};

class TableCsvRefused : public ::testing::TestWithParam<RefusedCase>
{
};

// Whatever is wrong, the message names the file and, where it can, the line.
TEST_P(TableCsvRefused, NamesFileAndFault)
{
    const Result<TableCsvImport> imported =
        importTableCsv(GetParam().bytes, kLayout, QStringLiteral("in.csv"));

    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().message.toStdString(), std::string("in.csv: ") + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Files, TableCsvRefused, ::testing::ValuesIn(kRefused),
                         [](const auto &info) { return std::string(info.param.name); });

// Blank lines, a file ending without a line break, blank trailing records and exactly as many
// rows as the table has are all fine; cells keep their blanks.
TEST(TableCsvImport, AcceptsAFullTableWithoutFinalLineBreak)
{
    const Result<TableCsvImport> imported = importTableCsv(
        QByteArray("Note,Key\n\n x ,a\nz,b\r\n,c\r\n,"), kLayout, QStringLiteral("in.csv"));

    ASSERT_TRUE(imported.ok()) << imported.error().message.toStdString();
    EXPECT_EQ(imported->rows, 3);
    EXPECT_EQ(imported->missingColumns, QStringList{utf8("Flag")});
    EXPECT_EQ(imported->table.rowCells(1), QStringList({utf8("a"), utf8("N"), utf8(" x ")}));
    EXPECT_EQ(imported->table.rowCells(3), QStringList({utf8("c"), utf8("N"), QString()}));
}

// Empty records after the last row are rows a spreadsheet program kept formatted: read over
// however many there are, never counted against the table. Between rows they are empty rows,
// with the defaults of the missing columns like any other row.
TEST(TableCsvImport, EmptyRecordsAfterTheLastRowAreNotRows)
{
    const QByteArray csv =
        QByteArray("Key,Note\r\na,x\r\n,\r\nc,\r\n") + QByteArray(",\r\n").repeated(5000);

    const Result<TableCsvImport> imported = importTableCsv(csv, kLayout, QStringLiteral("in.csv"));

    ASSERT_TRUE(imported.ok()) << imported.error().message.toStdString();
    EXPECT_EQ(imported->rows, 3);
    EXPECT_EQ(imported->table.rowCells(2), QStringList({QString(), utf8("N"), QString()}));
    EXPECT_EQ(imported->table.rowCells(3), QStringList({utf8("c"), utf8("N"), QString()}));
}

struct FormulaCase
{
    const char *name;
    const char *cell;
    const char *field; // as the export writes it
};

const FormulaCase kFormulaCases[] = {
    {"Equals", "=1+2", "'=1+2"},
    {"Plus", "+x", "'+x"},
    {"Minus", "-x", "'-x"},
    {"At", "@SUM(A1)", "'@SUM(A1)"},
    {"LeadingTab", "\t=1", "'\t=1"},
    {"LeadingCr", "\r=1", "\"'\r=1\""},
    {"QuotedForItsComma", "=A1,B1", "\"'=A1,B1\""},
    // a text that begins with an apostrophe keeps it; before a formula character it gets one
    // more, which the import takes away again
    {"ApostropheText", "'abc", "'abc"},
    {"ApostropheBeforeFormula", "'=x", "''=x"},
    {"TwoApostrophesBeforeFormula", "''-x", "'''-x"},
    // a signed decimal number is read as that number, never run
    {"NegativeNumber", "-5", "-5"},
    {"SignedFraction", "+12.5", "+12.5"},
    {"NotQuiteANumber", "-5.", "'-5."},
    {"HexNumber", "-$10", "'-$10"},
    {"SignAlone", "-", "'-"},
    {"FormulaCharacterLater", "a=b", "a=b"},
    {"BlankFirst", " =x", " =x"},
};

class TableCsvFormula : public ::testing::TestWithParam<FormulaCase>
{
};

// A spreadsheet program runs a cell beginning with =, +, -, @, TAB or CR as a formula: the
// export puts an apostrophe in front, so the program shows the text, and the import removes
// exactly that apostrophe, so every text comes back as it was.
TEST_P(TableCsvFormula, ExportsWithAnApostropheAndImportsBack)
{
    GridTable table = kLayout.emptyTable();
    table.setCell(1, 1, utf8(GetParam().cell));
    table.setCell(1, 3, utf8(GetParam().cell));

    const QByteArray csv = exportTableCsv(kLayout, table);
    const Result<TableCsvImport> back = importTableCsv(csv, kLayout, QStringLiteral("in.csv"));

    const QByteArray field(GetParam().field);
    EXPECT_EQ(csv.toStdString(),
              (QByteArray("\xEF\xBB\xBFKey,Flag,Note\r\n") + field + ",," + field + "\r\n")
                  .toStdString());
    ASSERT_TRUE(back.ok()) << back.error().message.toStdString();
    EXPECT_EQ(back->table, table);
}

INSTANTIATE_TEST_SUITE_P(Cells, TableCsvFormula, ::testing::ValuesIn(kFormulaCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A file that cannot be read is named; a folder is not taken for a file.
TEST(TableCsvImport, ReportsFilesThatCannotBeRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const Result<TableCsvImport> missing =
        readTableCsvFile(dir.filePath(QStringLiteral("none.csv")), kLayout);
    const Result<TableCsvImport> folder = readTableCsvFile(dir.path(), kLayout);

    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().message.contains(QStringLiteral("none.csv")));
    ASSERT_FALSE(folder.ok());
    EXPECT_TRUE(folder.error().message.endsWith(QStringLiteral("not a file")));
}

} // namespace
