// What every table document must do, whatever its tables: keep every cell through a save and
// a load, read a missing file as empty tables, and refuse a damaged document with a clear
// error that names the file, the line and the fault, leaving the file as it was.

#include "canopen/pdo_document.h"
#include "canopen/sdo_client_document.h"
#include "canopen/sdo_server_document.h"
#include "mqtt/mqtt_topic_document.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <array>
#include <gtest/gtest.h>

namespace {

// Per document: its file name, its tables in document order and the capacities they must have.
template <typename Document> struct Traits;

template <> struct Traits<MqttTopicDocument>
{
    static constexpr const char *fileName = "MQTT_Set_Topic.xml";
    static constexpr std::array<int, 2> rows{1024, 1024};
    static constexpr std::array<int, 2> columns{15, 13};
    static std::array<GridTable *, 2> tables(MqttTopicDocument &d)
    {
        return {&d.publish, &d.subscribe};
    }
};

template <> struct Traits<SdoServerDocument>
{
    static constexpr const char *fileName = "SDO_Server_CANopen.xml";
    static constexpr std::array<int, 2> rows{500, 500};
    static constexpr std::array<int, 2> columns{8, 8};
    static std::array<GridTable *, 2> tables(SdoServerDocument &d) { return {&d.read, &d.write}; }
};

template <> struct Traits<SdoClientDocument>
{
    static constexpr const char *fileName = "SDO_Client_CANopen.xml";
    static constexpr std::array<int, 2> rows{256, 256};
    static constexpr std::array<int, 2> columns{10, 11};
    static std::array<GridTable *, 2> tables(SdoClientDocument &d) { return {&d.read, &d.write}; }
};

template <> struct Traits<PdoDocument>
{
    static constexpr const char *fileName = "PDO_CANopen.xml";
    static constexpr std::array<int, 2> rows{30, 30};
    static constexpr std::array<int, 2> columns{12, 13};
    static std::array<GridTable *, 2> tables(PdoDocument &d) { return {&d.receive, &d.transmit}; }
};

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every cell of every row filled with a text that names its place; a few cells carry what a
// writer could spoil: markup characters, quotes, blanks at both ends, non-ASCII letters and a
// template typed over two lines.
template <typename Document> Document fullDocument()
{
    Document document;
    int tableIndex = 0;
    for (GridTable *table : Traits<Document>::tables(document)) {
        for (int row = 1; row <= table->lastRow(); ++row)
            for (int column = 1; column <= table->lastColumn(); ++column)
                table->setCell(row, column,
                               QStringLiteral("t%1r%2c%3").arg(tableIndex).arg(row).arg(column));
        table->setCell(1, table->lastColumn(), QStringLiteral(" <a & \"b\"> 'c' "));
        table->setCell(2, table->lastColumn(), QStringLiteral("line 1\r\nline 2\r\n"));
        table->setCell(3, table->lastColumn(), QString::fromUtf8("Temperatur Kühlung °C"));
        table->setCell(4, 2, QString());
        ++tableIndex;
    }
    return document;
}

template <typename Document> class TableDocumentContract : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QString::fromLatin1(Traits<Document>::fileName));
    }

    // Writes bytes as the document, loads it, and expects a failure naming the file, the line
    // (any line when line is 0) and every given fragment, with the file unchanged.
    void expectRefused(const QByteArray &bytes, int line, const QStringList &fragments)
    {
        writeBytes(m_path, bytes);
        const Result<Document> loaded = Document::load(m_path);
        ASSERT_FALSE(loaded.ok());
        const QString message = loaded.error().message;
        EXPECT_TRUE(message.contains(QString::fromLatin1(Traits<Document>::fileName)))
            << message.toStdString();
        const QString place =
            line > 0 ? QStringLiteral("line %1:").arg(line) : QStringLiteral("line ");
        EXPECT_TRUE(message.contains(place)) << message.toStdString();
        for (const QString &fragment : fragments)
            EXPECT_TRUE(message.contains(fragment)) << message.toStdString();
        EXPECT_EQ(readBytes(m_path), bytes);
    }

    // A valid two-row document in the layout of Document, one element per line, with the
    // attribute named dropped from the second row of the given table.
    QByteArray documentWithout(int tableIndex, const char *attribute) const
    {
        const DocumentLayout &layout = Document::layout();
        QByteArray text = QByteArray("<") + layout.root + ">\n";
        int index = 0;
        for (const TableLayout *table : layout.tables) {
            text += QByteArray("<") + table->section + ">\n";
            for (int row = 1; row <= 2; ++row) {
                text += "<row";
                for (const TableColumn &column : table->columns)
                    if (!(index == tableIndex && row == 2 &&
                          qstrcmp(column.attribute, attribute) == 0))
                        text += QByteArray(" ") + column.attribute + "=\"1\"";
                text += "/>\n";
            }
            text += QByteArray("</") + table->section + ">\n";
            ++index;
        }
        return text + "</" + layout.root + ">\n";
    }

    QTemporaryDir m_dir;
    QString m_path;
};

using Documents =
    ::testing::Types<MqttTopicDocument, SdoServerDocument, SdoClientDocument, PdoDocument>;
TYPED_TEST_SUITE(TableDocumentContract, Documents);

// A configuration that never saved this document opens with empty tables of full size.
TYPED_TEST(TableDocumentContract, MissingFileGivesEmptyTablesOfFullSize)
{
    const Result<TypeParam> loaded = TypeParam::load(this->m_path);

    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    EXPECT_EQ(*loaded, TypeParam());
    TypeParam document = *loaded;
    const auto tables = Traits<TypeParam>::tables(document);
    for (size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(tables[i]->lastRow(), Traits<TypeParam>::rows[i]);
        EXPECT_EQ(tables[i]->lastColumn(), Traits<TypeParam>::columns[i]);
        EXPECT_EQ(tables[i]->cell(tables[i]->lastRow(), 0),
                  QString::number(Traits<TypeParam>::rows[i]));
        EXPECT_EQ(tables[i]->cell(1, 1), QString());
    }
    EXPECT_FALSE(QFile::exists(this->m_path));
}

// Both tables full to their last row: the load gives back every cell and a second save writes
// the same bytes, so nothing drifts from one editing session to the next.
TYPED_TEST(TableDocumentContract, FullTablesSurviveSaveLoadSave)
{
    const TypeParam original = fullDocument<TypeParam>();

    ASSERT_TRUE(original.save(this->m_path).ok());
    const QByteArray firstBytes = readBytes(this->m_path);
    const Result<TypeParam> loaded = TypeParam::load(this->m_path);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    ASSERT_TRUE(loaded->save(this->m_path).ok());

    EXPECT_EQ(*loaded, original);
    EXPECT_EQ(readBytes(this->m_path), firstBytes);
    EXPECT_EQ(original.toXml(), firstBytes);
}

// A document saved again by a text editor, with a byte-order mark, a declaration, CR LF line
// ends and indentation, still loads to the same tables.
TYPED_TEST(TableDocumentContract, ReadsADocumentAnEditorSavedAgain)
{
    const TypeParam original = fullDocument<TypeParam>();
    QByteArray bytes = original.toXml();
    bytes.replace("><row ", ">\r\n    <row ");
    bytes.prepend("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    writeBytes(this->m_path, bytes);

    const Result<TypeParam> loaded = TypeParam::load(this->m_path);

    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    EXPECT_EQ(*loaded, original);
}

// The table ends at its first row whose key cell is blank (spaces only). Rows after it that
// hold nothing but blanks and check boxes are not written; a row that holds data is never
// dropped: the save is refused, naming the file, the table and both rows, and writes nothing.
TYPED_TEST(TableDocumentContract, BlankKeyCellEndsTheTable)
{
    for (size_t tableIndex = 0; tableIndex < 2; ++tableIndex) {
        SCOPED_TRACE(tableIndex);
        const TableLayout &layout = *TypeParam::layout().tables[tableIndex];
        const QString key =
            QString::fromLatin1(layout.columns[size_t(layout.keyColumn - 1)].attribute);
        TypeParam document = fullDocument<TypeParam>();
        GridTable &table = *Traits<TypeParam>::tables(document)[tableIndex];
        table.setCell(3, layout.keyColumn, QStringLiteral("   "));

        const Status refused = document.save(this->m_path);

        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().message,
                  QStringLiteral("%1: row 3 of %2 holds data but has an empty %3, which ends "
                                 "the table: the row would be lost; nothing is saved")
                      .arg(QDir::toNativeSeparators(this->m_path),
                           QString::fromLatin1(layout.section), key));
        EXPECT_EQ(document.droppedRow(), (DroppedRow{int(tableIndex), 3, 3}));
        EXPECT_FALSE(QFile::exists(this->m_path));

        // Emptied but for blanks and check boxes, the rows after the end go without a word.
        for (int row = 3; row <= table.lastRow(); ++row)
            for (int column = 1; column <= table.lastColumn(); ++column)
                table.setCell(row, column,
                              table.kind(column) == ColumnKind::CheckBox ? QStringLiteral("Y")
                                                                         : QStringLiteral(" "));
        ASSERT_FALSE(document.droppedRow().has_value());
        ASSERT_TRUE(document.save(this->m_path).ok());
        const Result<TypeParam> loaded = TypeParam::load(this->m_path);
        ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
        TypeParam reloaded = *loaded;
        const GridTable &read = *Traits<TypeParam>::tables(reloaded)[tableIndex];
        EXPECT_EQ(read.rowCells(2), table.rowCells(2));
        EXPECT_EQ(layout.usedRows(read), 2);
        for (int row = 3; row <= read.lastRow(); ++row)
            EXPECT_TRUE(read.rowCells(row).join(QString()).isEmpty()) << "row " << row;
        ASSERT_TRUE(QFile::remove(this->m_path));
    }
}

// Control characters are no blanks: a key made of them keeps its row and every row after it.
TYPED_TEST(TableDocumentContract, KeyOfControlCharactersKeepsTheRows)
{
    TypeParam document = fullDocument<TypeParam>();
    const TableLayout &layout = *TypeParam::layout().tables[1];
    Traits<TypeParam>::tables(document)[1]->setCell(3, layout.keyColumn, QStringLiteral("\x16\t"));

    ASSERT_TRUE(document.save(this->m_path).ok());
    const Result<TypeParam> loaded = TypeParam::load(this->m_path);

    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    EXPECT_EQ(*loaded, document);
}

// A file that is not XML at all.
TYPED_TEST(TableDocumentContract, RefusesTextThatIsNotXml)
{
    this->expectRefused("Index;SubIndex\n0x2000;1\n", 0, {});
}

// A required attribute missing from row 2 of the second table names the row, the section and
// the attribute, at the line of that row.
TYPED_TEST(TableDocumentContract, RefusesRowWithoutRequiredAttribute)
{
    const TableLayout &second = *TypeParam::layout().tables[1];
    const char *attribute = second.columns.back().attribute; // Mnemonic: required everywhere

    this->expectRefused(this->documentWithout(1, attribute), 8,
                        {QStringLiteral("row 2"), QString::fromLatin1(second.section),
                         QString::fromLatin1(attribute)});
}

// Each section is required; the error points at the root element.
TYPED_TEST(TableDocumentContract, RefusesDocumentWithoutASection)
{
    const DocumentLayout &layout = TypeParam::layout();
    for (const TableLayout *missing : layout.tables) {
        QByteArray text = QByteArray("\n<") + layout.root + ">";
        for (const TableLayout *table : layout.tables)
            if (table != missing)
                text += QByteArray("<") + table->section + "/>";
        text += QByteArray("</") + layout.root + ">";

        this->expectRefused(text, 2, {QString::fromLatin1(missing->section)});
    }
}

// A row beyond the table's last row would be lost by the next save, so the load refuses it.
TYPED_TEST(TableDocumentContract, RefusesMoreRowsThanTheTableHolds)
{
    const TypeParam full = fullDocument<TypeParam>();
    QByteArray bytes = full.toXml();
    const TableLayout &first = *TypeParam::layout().tables[0];
    const QByteArray closing = QByteArray("</") + first.section + ">";
    const qsizetype at = bytes.indexOf(closing);
    ASSERT_GT(at, 0);
    bytes.insert(at, "\n<row/>");

    this->expectRefused(bytes, 2,
                        {QString::fromLatin1(first.section), QString::number(first.dataRows)});
}

// A save into a folder that does not exist fails and says so; nothing is created.
TYPED_TEST(TableDocumentContract, SaveReportsAFolderThatIsNotThere)
{
    const QString path = this->m_dir.filePath(QStringLiteral("gone/") +
                                              QString::fromLatin1(Traits<TypeParam>::fileName));

    const Status saved = fullDocument<TypeParam>().save(path);

    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.error().message.contains(QString::fromLatin1(Traits<TypeParam>::fileName)));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace

// A value saved by hand in another encoding (here Latin-1 "°C") would be replaced on load and
// written back changed by the next save, so the load refuses it, naming row, section and
// attribute.
TYPED_TEST(TableDocumentContract, RefusesTextThatIsNotUtf8)
{
    const TableLayout &second = *TypeParam::layout().tables[1];
    const QByteArray attribute = QByteArray(second.columns.back().attribute) + "=\"1\"";
    QByteArray bytes = this->documentWithout(-1, "");
    const qsizetype at = bytes.lastIndexOf(attribute);
    ASSERT_GT(at, 0);
    bytes.replace(at, attribute.size(),
                  QByteArray(second.columns.back().attribute) + "=\"\xB0"
                                                                "C\"");

    this->expectRefused(bytes, 8,
                        {QStringLiteral("row 2"), QString::fromLatin1(second.section),
                         QString::fromLatin1(second.columns.back().attribute)});
}

// A value that begins with U+FEFF is content, not a byte-order mark: it survives the load.
TYPED_TEST(TableDocumentContract, KeepsALeadingFeffCharacter)
{
    TypeParam document;
    GridTable *first = Traits<TypeParam>::tables(document).front();
    for (int column = 1; column <= first->lastColumn(); ++column)
        first->setCell(1, column, QStringLiteral("1"));
    const QString text = QString(QChar(0xFEFF)) + QStringLiteral("note");
    first->setCell(1, first->lastColumn(), text);
    ASSERT_TRUE(document.save(this->m_path).ok());

    Result<TypeParam> loaded = TypeParam::load(this->m_path);

    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    EXPECT_EQ(Traits<TypeParam>::tables(*loaded).front()->cell(1, first->lastColumn()), text);
}
