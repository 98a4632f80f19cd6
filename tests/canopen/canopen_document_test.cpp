// The three CANopen documents written byte for byte: root first, the version comment after it,
// no declaration, no indentation, every attribute in its order with the cell text as typed.

#include "canopen/pdo_document.h"
#include "canopen/sdo_client_document.h"
#include "canopen/sdo_server_document.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>

namespace {

void setRow(GridTable &table, int row, const QStringList &cells)
{
    ASSERT_EQ(cells.size(), table.lastColumn());
    table.setRowCells(row, cells);
}

QByteArray savedBytes(const auto &document)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("document.xml"));
    EXPECT_TRUE(document.save(path).ok());
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two read objects (a 2-byte one with its unused addresses empty), one write object; a row
// whose Index is blank ends the read table.
TEST(SdoServerDocument, SavesTheTablesAsTyped)
{
    SdoServerDocument document;
    setRow(document.read, 1,
           {QStringLiteral("0x2000"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0"),
            QStringLiteral("1"), QString(), QString(), QStringLiteral("Speed")});
    setRow(document.read, 2,
           {QStringLiteral("$2001"), QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("10"),
            QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
            QStringLiteral("Count & total")});
    setRow(document.read, 3,
           {QStringLiteral("  "), QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1"),
            QString(), QString(), QString(), QStringLiteral("blank index")});
    setRow(document.read, 4,
           {QStringLiteral("0x2002"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("3"),
            QString(), QString(), QString(), QStringLiteral("after the end")});
    setRow(document.write, 1,
           {QStringLiteral("8192"), QStringLiteral("2"), QStringLiteral("1"),
            QStringLiteral("1439"), QString(), QString(), QString(), QString()});
    // Rows 3 and 4 hold data after the end of the table: the save will not lose them. Emptied
    // (as the editor does once the user agrees), they are left out.
    QTemporaryDir dir;
    EXPECT_FALSE(document.save(dir.filePath(QStringLiteral("document.xml"))).ok());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    SdoServerDocument::readLayout().clearRowsAfterEnd(document.read);

    EXPECT_EQ(savedBytes(document),
              QByteArray("<SDO_Server_CANopen><SDO_Read>"
                         "<row Index=\"0x2000\" SubIndex=\"1\" NByte=\"2\" Address_B1=\"0\" "
                         "Address_B2=\"1\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"Speed\"/>"
                         "<row Index=\"$2001\" SubIndex=\"0\" NByte=\"4\" Address_B1=\"10\" "
                         "Address_B2=\"11\" Address_B3=\"12\" Address_B4=\"13\" "
                         "Mnemonic=\"Count &amp; total\"/>"
                         "</SDO_Read><SDO_Write>"
                         "<row Index=\"8192\" SubIndex=\"2\" NByte=\"1\" Address_B1=\"1439\" "
                         "Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"\"/>"
                         "</SDO_Write></SDO_Server_CANopen><!--SW_VERSION = 1.001-->"));
}

// An empty read table is still written as its section; an untouched On_Change stays empty.
TEST(SdoClientDocument, SavesTheTablesAsTyped)
{
    SdoClientDocument document;
    setRow(document.write, 1,
           {QStringLiteral("5"), QStringLiteral("0x6000"), QStringLiteral("1"), QStringLiteral("2"),
            QStringLiteral("0"), QString(), QStringLiteral("100"), QStringLiteral("101"), QString(),
            QString(), QStringLiteral("Valve \"A\" <main")});

    EXPECT_EQ(
        savedBytes(document),
        QByteArray("<SDO_Client_CANopen><SDO_Read/><SDO_Write>"
                   "<row Device_ID=\"5\" Index=\"0x6000\" SubIndex=\"1\" NByte=\"2\" "
                   "Poll_Time=\"0\" On_Change=\"\" Address_B1=\"100\" Address_B2=\"101\" "
                   "Address_B3=\"\" Address_B4=\"\" Mnemonic=\"Valve &quot;A&quot; &lt;main\"/>"
                   "</SDO_Write></SDO_Client_CANopen><!--SW_VERSION = 1.001-->"));
}

// All eight address attributes are written, also those beyond Dimension.
TEST(PdoDocument, SavesTheTablesAsTyped)
{
    PdoDocument document;
    setRow(document.receive, 1,
           {QStringLiteral("0x181"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("1"),
            QStringLiteral("2"), QString(), QString(), QString(), QString(), QString(),
            QStringLiteral("0"), QStringLiteral("Drive 1")});
    setRow(document.transmit, 1,
           {QStringLiteral("0x201"), QStringLiteral("1"), QStringLiteral("7"), QString(), QString(),
            QString(), QString(), QString(), QString(), QString(), QStringLiteral("100"),
            QStringLiteral("Y"), QStringLiteral(" Cmd ")});

    EXPECT_EQ(savedBytes(document),
              QByteArray("<PDO_CANopen><Receive_PDO>"
                         "<row COB-ID=\"0x181\" Dimension=\"3\" Address_B1=\"0\" Address_B2=\"1\" "
                         "Address_B3=\"2\" Address_B4=\"\" Address_B5=\"\" Address_B6=\"\" "
                         "Address_B7=\"\" Address_B8=\"\" TimeOut=\"0\" Mnemonic=\"Drive 1\"/>"
                         "</Receive_PDO><Transmit_PDO>"
                         "<row COB-ID=\"0x201\" Dimension=\"1\" Address_B1=\"7\" Address_B2=\"\" "
                         "Address_B3=\"\" Address_B4=\"\" Address_B5=\"\" Address_B6=\"\" "
                         "Address_B7=\"\" Address_B8=\"\" Send_Time=\"100\" On_Change=\"Y\" "
                         "Mnemonic=\" Cmd \"/>"
                         "</Transmit_PDO></PDO_CANopen><!--SW_VERSION = 1.001-->"));
}

// Readers take the first element as the root whatever its name, and a row need not be called
// "row": every child of a section is one row.
TEST(PdoDocument, ReadsAnyRootNameAndAnyRowName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PDO_CANopen.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<!--old--><Anything><Transmit_PDO/><Receive_PDO><pdo COB-ID=\"0x181\" "
               "Dimension=\"1\" Address_B1=\"5\" Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" "
               "Address_B5=\"\" Address_B6=\"\" Address_B7=\"\" Address_B8=\"\" TimeOut=\"10\" "
               "Mnemonic=\"m\"/></Receive_PDO></Anything>");
    file.close();

    const Result<PdoDocument> loaded = PdoDocument::load(path);

    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    EXPECT_EQ(loaded->receive.cell(1, PdoReceiveColumn::COB_ID), QStringLiteral("0x181"));
    EXPECT_EQ(loaded->receive.cell(1, PdoReceiveColumn::TimeOut), QStringLiteral("10"));
    EXPECT_EQ(loaded->receive.cell(2, PdoReceiveColumn::COB_ID), QString());
}

} // namespace
