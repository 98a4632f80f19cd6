/*
 * Compares two configuration folders and gathers the result in a ProjectDiff, then renders that
 * value as English lines for the command line. compareProjects first reads both projects and both
 * Certificates folders, returning the first error it meets. Only after all four reads succeed does
 * it compare the ParGen settings and the topic option, eight keyed tables, the certificate hashes
 * and the compiled images. A table row is matched to its counterpart by its key cells, with
 * numbers compared by value. The matched rows' positions in A then go through a
 * longest-increasing-run search, which splits rows that kept their order from rows that moved.
 */
#include "compare/project_compare.h"

#include "base/atomic_file.h"
#include "common/cell_number.h"
#include "common/document_paths.h"
#include "compare/image_compare.h"
#include "project/project.h"
#include "project/project_folder.h"

// Qt
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>

// standard
#include <algorithm>
#include <vector>

namespace {

// One table of a document with the columns that identify its rows.
struct KeyedTable
{
    ProjectFile document;
    int table;
    // Supplies the section name, the column count and each column's attribute, and decides which
    // rows count as used.
    const TableLayout &layout;
    // Column numbers from 1, as GridTable::cell takes them; keyText indexes layout.columns with
    // column - 1.
    std::vector<int> keyColumns;
    bool numericKey; // the key cells are numbers: "0x2000" and "8192" are the same index
};

// The identity of a row: its key cells, numbers by their value.
QString rowKey(const GridTable &table, int row, const KeyedTable &keyed)
{
    QString key;
    for (int column : keyed.keyColumns) {
        const QString &cell = table.cell(row, column);
        // A number that parses keys as "#<value>", so "0x2000" and "8192" both give "#8192". Text,
        // or a number cell that fails to parse, keys as "t<cell>", so it can never collide with a
        // parsed number.
        const std::optional<long long> number =
            keyed.numericKey ? tryParseCellNumber(cell) : std::nullopt;
        key += number ? QStringLiteral("#%1").arg(*number) : QStringLiteral("t") + cell;
        // The 0x1F separator after each cell keeps ("ab", "c") and ("a", "bc") apart.
        key += QChar(0x1F);
    }
    return key;
}

// "Index=0x2000, SubIndex=1", the key as the row's cells hold it.
QString keyText(const GridTable &table, int row, const KeyedTable &keyed)
{
    QStringList parts;
    for (int column : keyed.keyColumns)
        parts.append(QLatin1String(keyed.layout.columns[std::size_t(column - 1)].attribute) +
                     QLatin1Char('=') + table.cell(row, column));
    return parts.join(QStringLiteral(", "));
}

// Walks every column from 1 to the layout's column count and adds one CellChange per column whose
// text differs, in column order; an empty list means the two rows are identical.
QList<CellChange> cellChanges(const GridTable &a, int rowA, const GridTable &b, int rowB,
                              const TableLayout &layout)
{
    QList<CellChange> cells;
    for (int column = 1; column <= int(layout.columns.size()); ++column)
        if (a.cell(rowA, column) != b.cell(rowB, column))
            cells.append({QLatin1String(layout.columns[std::size_t(column - 1)].attribute),
                          a.cell(rowA, column), b.cell(rowB, column)});
    return cells;
}

// The positions (in the list) of a longest strictly increasing run of values: the rows that
// kept their order; every other matched row left it.
std::vector<bool> inOrder(const std::vector<int> &values)
{
    // tails[k] holds the index of the smallest final value of any strictly increasing run of
    // length k + 1 found so far; previous links each element to the one before it in its run, so
    // the longest run can be walked back.
    std::vector<int> tails; // index into values of the last element of each run length
    std::vector<int> previous(values.size(), -1);
    for (int i = 0; i < int(values.size()); ++i) {
        // The comparator sees an index from tails and a value, and finds the first run end not
        // below the value. An equal value therefore replaces that end instead of extending it,
        // which keeps runs strictly increasing.
        const auto at = std::lower_bound(
            tails.begin(), tails.end(), values[std::size_t(i)],
            [&values](int index, int value) { return values[std::size_t(index)] < value; });
        if (at != tails.begin())
            previous[std::size_t(i)] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> kept(values.size(), false);
    // Walks back from the end of the longest run. Example: values 1,3,2,4 leave tails at indexes
    // 0,2,3, so 1, 2 and 4 are kept and 3 is marked as moved. Empty input starts at -1 and returns
    // an empty vector.
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[std::size_t(i)])
        kept[std::size_t(i)] = true;
    return kept;
}

TableChanges compareTable(const GridTable &a, const GridTable &b, const KeyedTable &keyed)
{
    // The section text comes from the layout, for example "MQTT_Publish".
    TableChanges changes{
        keyed.document, keyed.table, QString::fromLatin1(keyed.layout.section), {}};
    const int rowsA = keyed.layout.usedRows(a);
    const int rowsB = keyed.layout.usedRows(b);

    // A key that several rows share: a row of B takes the first unmatched row of A with that
    // key and the same cells, else the first unmatched one with that key.
    QHash<QString, QList<int>> rowsOfKey;
    for (int row = 1; row <= rowsA; ++row)
        rowsOfKey[rowKey(a, row, keyed)].append(row);
    // Indexed by row from 1; entry 0 is unused in this vector and in the two below.
    std::vector<QString> keysB(std::size_t(rowsB) + 1);
    for (int row = 1; row <= rowsB; ++row)
        keysB[std::size_t(row)] = rowKey(b, row, keyed);
    // 0 means the row of B has no match yet.
    std::vector<int> matchOfB(std::size_t(rowsB) + 1, 0);
    // True once a row of A is taken, so no row of A serves two rows of B.
    std::vector<bool> inB(std::size_t(rowsA) + 1, false);
    const int columns = int(keyed.layout.columns.size());
    const auto sameCells = [&](int rowA, int rowB) {
        for (int column = 1; column <= columns; ++column)
            if (a.cell(rowA, column) != b.cell(rowB, column))
                return false;
        return true;
    };
    // The first pass pairs only identical rows, so duplicated keys match by content before
    // anything else. Example: A holds key K with cells X then Y, and B holds Y then X. The first
    // pass pairs them crosswise and reports a move, where pairing by position would report two
    // changed rows.
    for (bool identicalOnly : {true, false})
        for (int row = 1; row <= rowsB; ++row) {
            if (matchOfB[std::size_t(row)] != 0)
                continue;
            for (int candidate : rowsOfKey.value(keysB[std::size_t(row)]))
                if (!inB[std::size_t(candidate)] && (!identicalOnly || sameCells(candidate, row))) {
                    matchOfB[std::size_t(row)] = candidate;
                    inB[std::size_t(candidate)] = true;
                    break;
                }
        }
    // The row of A for each matched row of B, in B's order; inOrder marks which of them stayed in
    // order.
    std::vector<int> matchedA; // row in A of each matched row of B, in B's order
    std::vector<int> matchedB;
    for (int row = 1; row <= rowsB; ++row) {
        if (matchOfB[std::size_t(row)] != 0) {
            matchedA.push_back(matchOfB[std::size_t(row)]);
            matchedB.push_back(row);
        } else {
            // Added rows are appended ahead of matched ones here; the stable sort below puts them
            // back in B's order.
            changes.rows.append({RowChangeKind::Added, keyText(b, row, keyed), 0, row, {}});
        }
    }
    const std::vector<bool> kept = inOrder(matchedA);
    for (std::size_t i = 0; i < matchedA.size(); ++i) {
        QList<CellChange> cells = cellChanges(a, matchedA[i], b, matchedB[i], keyed.layout);
        // A row that kept its order and has equal cells is no difference. A moved row is reported
        // even when its cells are equal.
        if (kept[i] && cells.isEmpty())
            continue;
        changes.rows.append({kept[i] ? RowChangeKind::Changed : RowChangeKind::Moved,
                             keyText(a, matchedA[i], keyed), matchedA[i], matchedB[i],
                             std::move(cells)});
    }
    // In B's order: an added row and a matched one by their row in B.
    std::stable_sort(
        changes.rows.begin(), changes.rows.end(),
        [](const RowChange &x, const RowChange &y) { return x.rowAfter < y.rowAfter; });
    // Removed rows carry rowAfter 0, so they are appended after the sort to sit at the end in A's
    // order.
    for (int row = 1; row <= rowsA; ++row)
        if (!inB[std::size_t(row)])
            changes.rows.append({RowChangeKind::Removed, keyText(a, row, keyed), row, 0, {}});
    return changes;
}

// The five documents of a configuration as their editors read them.
Result<Project> readProject(const QString &folder)
{
    // A folder that fails the configuration check is refused before anything is loaded.
    if (!isProjectFolder(folder))
        return Error{QCoreApplication::translate("ProjectCompare",
                                                 "%1 is not a configuration folder (it holds "
                                                 "none of the five documents and no bin folder)")
                         .arg(QDir::toNativeSeparators(folder))};
    Project project = Project::load(folder);
    // Load errors are checked per document in kProjectFiles order, and the first one is returned.
    for (ProjectFile file : kProjectFiles)
        if (const std::optional<Error> error = project.loadError(file))
            return *error;
    return project;
}

// The files of the Certificates folder by name, each with the SHA-256 of its content.
Result<QMap<QString, QByteArray>> certificateHashes(const QString &folder)
{
    QMap<QString, QByteArray> hashes;
    // The folder itself must not be a link; an entry inside it is handled further down.
    if (isSymbolicLinkEntry(folder))
        return Error{
            QCoreApplication::translate(
                "ProjectCompare", "%1 is a link, not the configuration's own Certificates folder")
                .arg(QDir::toNativeSeparators(folder))};
    // A missing Certificates folder, or a path that is not a folder, gives an empty map, so it
    // compares as a folder holding no certificates.
    if (!QFileInfo(folder).isDir())
        return hashes;
    // Hidden and system files count too; entries come sorted by name.
    const QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString path = joinPath(folder, name);
        // A real subfolder is skipped. A link, even one to a folder, is not skipped here and is
        // read with LinkPolicy::Refuse.
        if (QFileInfo(path).isDir() && !isSymbolicLinkEntry(path))
            continue; // a folder is no certificate
        const Result<QByteArray> bytes =
            readRegularFile(path, ReadLimit::kCertificate, LinkPolicy::Refuse);
        // One unreadable file fails the whole folder and returns its error.
        if (!bytes)
            return bytes.error();
        hashes.insert(name, QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex());
    }
    return hashes;
}

// Both maps are keyed by file name and hold hexadecimal SHA-256 values. A name in both maps with
// the same hash is no change.
QList<CertificateChange> compareCertificates(const QMap<QString, QByteArray> &a,
                                             const QMap<QString, QByteArray> &b)
{
    QList<CertificateChange> changes;
    QList<CertificateChange> removed;
    QList<CertificateChange> added;
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (!b.contains(it.key()))
            removed.append({CertificateChangeKind::Removed, it.key(), {}, it.value(), {}});
        else if (b.value(it.key()) != it.value())
            changes.append(
                {CertificateChangeKind::Replaced, it.key(), {}, it.value(), b.value(it.key())});
    }
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()))
            added.append({CertificateChangeKind::Added, it.key(), {}, {}, it.value()});
    // A file removed under one name and added under another with the same content was renamed.
    for (CertificateChange &gone : removed) {
        const auto same = std::find_if(added.begin(), added.end(), [&gone](const auto &change) {
            return change.sha256After == gone.sha256Before;
        });
        if (same == added.end())
            continue;
        gone.kind = CertificateChangeKind::Renamed;
        gone.newName = same->name;
        gone.sha256After = same->sha256After;
        added.erase(same);
    }
    changes.append(removed);
    changes.append(added);
    // Names are unique across the three lists: removed names are missing from B, added names are
    // missing from A, and replaced names are in both. An unstable sort therefore gives one order.
    // A renamed file sorts under its name in A.
    std::sort(
        changes.begin(), changes.end(),
        [](const CertificateChange &x, const CertificateChange &y) { return x.name < y.name; });
    return changes;
}

QList<SettingChange> compareSettings(const Project &a, const Project &b)
{
    QList<SettingChange> changes;
    // Dereferences the loaded documents; readProject has already returned an error for any
    // document that failed to load.
    const ParGenDocument &before = *a.parGen.value;
    const ParGenDocument &after = *b.parGen.value;
    // Every ParGen element is compared by the text parGenValueText gives it, not by its parsed
    // value.
    for (const ParGenElement &element : parGenElements()) {
        const QString valueA = parGenValueText(element, before);
        const QString valueB = parGenValueText(element, after);
        if (valueA == valueB)
            continue;
        // A secret is recorded with empty before and after values, so diffLines can only say that
        // it changed.
        const bool secret = isSecretParGenElement(element);
        changes.append({ProjectFile::ParGen, QLatin1String(element.name), secret,
                        secret ? QString() : valueA, secret ? QString() : valueB});
    }
    // The topic document's option is reported as a setting, written as "Y" or "N".
    const bool crLfA = a.topics.value->allowCrLf;
    const bool crLfB = b.topics.value->allowCrLf;
    if (crLfA != crLfB)
        changes.append({ProjectFile::MqttSetTopic, QStringLiteral("Option_Allow_CR_LF"), false,
                        crLfA ? QStringLiteral("Y") : QStringLiteral("N"),
                        crLfB ? QStringLiteral("Y") : QStringLiteral("N")});
    return changes;
}

QList<TableChanges> compareTables(const Project &a, const Project &b)
{
    using P = ProjectFile;
    // Eight tables: the two topic tables key by topic text, and the CANopen tables key by numeric
    // cells. numericKey is what makes "0x2000" and "8192" the same index.
    const KeyedTable tables[] = {
        {P::MqttSetTopic, 0, MqttTopicDocument::publishLayout(), {MqttPublishColumn::Topic}, false},
        {P::MqttSetTopic,
         1,
         MqttTopicDocument::subscribeLayout(),
         {MqttSubscribeColumn::Topic},
         false},
        {P::SdoServer,
         0,
         SdoServerDocument::readLayout(),
         {SdoServerColumn::Index, SdoServerColumn::SubIndex},
         true},
        {P::SdoServer,
         1,
         SdoServerDocument::writeLayout(),
         {SdoServerColumn::Index, SdoServerColumn::SubIndex},
         true},
        {P::SdoClient,
         0,
         SdoClientDocument::readLayout(),
         {SdoClientReadColumn::Device_ID, SdoClientReadColumn::Index,
          SdoClientReadColumn::SubIndex},
         true},
        {P::SdoClient,
         1,
         SdoClientDocument::writeLayout(),
         {SdoClientWriteColumn::Device_ID, SdoClientWriteColumn::Index,
          SdoClientWriteColumn::SubIndex},
         true},
        {P::Pdo, 0, PdoDocument::receiveLayout(), {PdoReceiveColumn::COB_ID}, true},
        {P::Pdo, 1, PdoDocument::transmitLayout(), {PdoTransmitColumn::COB_ID}, true},
    };
    // Picks the grid that a KeyedTable names in one project. Pdo, and ParGen (which no table entry
    // uses), fall through to the PDO tables.
    const auto grid = [](const Project &project, const KeyedTable &keyed) -> const GridTable & {
        switch (keyed.document) {
        case P::MqttSetTopic:
            return keyed.table == 0 ? project.topics.value->publish
                                    : project.topics.value->subscribe;
        case P::SdoServer:
            return keyed.table == 0 ? project.sdoServer.value->read
                                    : project.sdoServer.value->write;
        case P::SdoClient:
            return keyed.table == 0 ? project.sdoClient.value->read
                                    : project.sdoClient.value->write;
        case P::Pdo:
        case P::ParGen:
            break;
        }
        return keyed.table == 0 ? project.pdo.value->receive : project.pdo.value->transmit;
    };
    QList<TableChanges> changes;
    for (const KeyedTable &keyed : tables) {
        TableChanges table = compareTable(grid(a, keyed), grid(b, keyed), keyed);
        // Only tables with at least one row change are kept, in the order of the tables array.
        if (!table.rows.isEmpty())
            changes.append(std::move(table));
    }
    return changes;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// Counts only lists of differences. The image state and movedPlaces do not count, so images that
// were not compared leave a diff equal.
bool ProjectDiff::equal() const
{
    return count() == 0;
}

// Each table row change counts once, alongside each setting, certificate and image field.
int ProjectDiff::count() const
{
    qsizetype rows = 0;
    for (const TableChanges &table : tables)
        rows += table.rows.size();
    return int(settings.size() + rows + certificates.size() + images.fields.size());
}

// Order matters for errors: A is read before B, and both projects are read before either
// Certificates folder. The first failure is returned, and nothing is compared until all four reads
// succeed.
Result<ProjectDiff> compareProjects(const QString &folderA, const QString &folderB)
{
    const Result<Project> a = readProject(folderA);
    if (!a)
        return a.error();
    const Result<Project> b = readProject(folderB);
    if (!b)
        return b.error();
    const Result<QMap<QString, QByteArray>> certificatesA =
        certificateHashes(a->paths.certificates);
    if (!certificatesA)
        return certificatesA.error();
    const Result<QMap<QString, QByteArray>> certificatesB =
        certificateHashes(b->paths.certificates);
    if (!certificatesB)
        return certificatesB.error();

    ProjectDiff diff;
    diff.folderBefore = folderA;
    diff.folderAfter = folderB;
    diff.settings = compareSettings(*a, *b);
    diff.tables = compareTables(*a, *b);
    diff.certificates = compareCertificates(*certificatesA, *certificatesB);
    // The image comparison never fails the call; a missing or unreadable pair shows up in
    // images.state and images.note instead.
    diff.images = compareImageFolders(a->paths.binFolder, b->paths.binFolder);
    return diff;
}

QString rowChangeKindName(RowChangeKind kind)
{
    switch (kind) {
    case RowChangeKind::Added:
        return QStringLiteral("added");
    case RowChangeKind::Removed:
        return QStringLiteral("removed");
    case RowChangeKind::Changed:
        return QStringLiteral("changed");
    case RowChangeKind::Moved:
        return QStringLiteral("moved");
    }
    // Reached only for a value outside the enum; it gives an empty string. The same holds in
    // certificateChangeKindName.
    return {};
}

QString certificateChangeKindName(CertificateChangeKind kind)
{
    switch (kind) {
    case CertificateChangeKind::Added:
        return QStringLiteral("added");
    case CertificateChangeKind::Removed:
        return QStringLiteral("removed");
    case CertificateChangeKind::Replaced:
        return QStringLiteral("replaced");
    case CertificateChangeKind::Renamed:
        return QStringLiteral("renamed");
    }
    return {};
}

// Lines come in a fixed order: settings, then table rows, then certificates, then image fields,
// then the moved-places count.
QStringList diffLines(const ProjectDiff &diff)
{
    QStringList lines;
    for (const SettingChange &setting : diff.settings)
        lines.append(QStringLiteral("%1: %2: %3")
                         .arg(projectFileName(setting.document), setting.name,
                              setting.secret ? QStringLiteral("changed (secret, not shown)")
                                             : quoted(setting.before) + QStringLiteral(" -> ") +
                                                   quoted(setting.after)));
    for (const TableChanges &table : diff.tables)
        for (const RowChange &row : table.rows) {
            const QString where =
                QStringLiteral("%1 %2: ").arg(projectFileName(table.document), table.section);
            QString line;
            switch (row.kind) {
            case RowChangeKind::Added:
                line = QStringLiteral("row %1 added (%2)").arg(row.rowAfter).arg(row.key);
                break;
            case RowChangeKind::Removed:
                line = QStringLiteral("row %1 removed (%2)").arg(row.rowBefore).arg(row.key);
                break;
            case RowChangeKind::Changed:
                line = QStringLiteral("row %1 changed (%2)").arg(row.rowAfter).arg(row.key);
                // A changed row whose number differs only because rows were added or removed
                // before it also shows its row in A.
                if (row.rowBefore != row.rowAfter)
                    line = QStringLiteral("row %1 (row %2 before) changed (%3)")
                               .arg(row.rowAfter)
                               .arg(row.rowBefore)
                               .arg(row.key);
                break;
            // A moved row names its row in A first, then its row in B.
            case RowChangeKind::Moved:
                line = QStringLiteral("row %1 moved to row %2 (%3)")
                           .arg(row.rowBefore)
                           .arg(row.rowAfter)
                           .arg(row.key);
                break;
            }
            QStringList cells;
            for (const CellChange &cell : row.cells)
                cells.append(QStringLiteral("%1 %2 -> %3")
                                 .arg(cell.attribute, quoted(cell.before), quoted(cell.after)));
            // Cell differences follow the row text after a colon, as attribute "before" ->
            // "after", joined by semicolons.
            if (!cells.isEmpty())
                line += QStringLiteral(": ") + cells.join(QStringLiteral("; "));
            lines.append(where + line);
        }
    for (const CertificateChange &certificate : diff.certificates) {
        const QString name = QStringLiteral("Certificates/") + certificate.name;
        switch (certificate.kind) {
        case CertificateChangeKind::Added:
            lines.append(QStringLiteral("%1: added (SHA-256 %2)")
                             .arg(name, QString::fromLatin1(certificate.sha256After)));
            break;
        case CertificateChangeKind::Removed:
            lines.append(QStringLiteral("%1: removed (SHA-256 %2)")
                             .arg(name, QString::fromLatin1(certificate.sha256Before)));
            break;
        case CertificateChangeKind::Replaced:
            lines.append(QStringLiteral("%1: replaced (SHA-256 %2 -> %3)")
                             .arg(name, QString::fromLatin1(certificate.sha256Before),
                                  QString::fromLatin1(certificate.sha256After)));
            break;
        case CertificateChangeKind::Renamed:
            lines.append(
                QStringLiteral("%1: renamed to %2 (same content)").arg(name, certificate.newName));
            break;
        }
    }
    // The field's address is printed in uppercase hexadecimal: address 6699 becomes "0x1A2B".
    // Secret fields print no values.
    for (const ImageFieldChange &field : diff.images.fields)
        lines.append(QStringLiteral("bin/%1 %2, %3 (0x%4): %5")
                         .arg(field.image, field.record, field.field,
                              QString::number(field.address, 16).toUpper(),
                              field.secret ? QStringLiteral("changed (secret, not shown)")
                                           : field.before + QStringLiteral(" -> ") + field.after));
    // Moved places are only counted, so they take a single line, and only when there is at least
    // one.
    if (diff.images.movedPlaces > 0)
        lines.append(QStringLiteral("bin/bank2.bin: %1 texts or lists with the same content at "
                                    "another address")
                         .arg(diff.images.movedPlaces));
    return lines;
}
