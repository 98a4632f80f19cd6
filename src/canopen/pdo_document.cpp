#include "canopen/pdo_document.h"

#include "common/xml_file.h"

namespace {

using enum ColumnKind;
using enum WhenMissing;

constexpr TableColumn kPdoReceiveColumns[] = {
    {"COB-ID", Text, Fails},     {"Dimension", Text, Fails},  {"Address_B1", Text, Fails},
    {"Address_B2", Text, Fails}, {"Address_B3", Text, Fails}, {"Address_B4", Text, Fails},
    {"Address_B5", Text, Fails}, {"Address_B6", Text, Fails}, {"Address_B7", Text, Fails},
    {"Address_B8", Text, Fails}, {"TimeOut", Text, Fails},    {"Mnemonic", Text, Fails},
};

constexpr TableColumn kPdoTransmitColumns[] = {
    {"COB-ID", Text, Fails},     {"Dimension", Text, Fails},  {"Address_B1", Text, Fails},
    {"Address_B2", Text, Fails}, {"Address_B3", Text, Fails}, {"Address_B4", Text, Fails},
    {"Address_B5", Text, Fails}, {"Address_B6", Text, Fails}, {"Address_B7", Text, Fails},
    {"Address_B8", Text, Fails}, {"Send_Time", Text, Fails},  {"On_Change", CheckBox, Fails},
    {"Mnemonic", Text, Fails},
};

constexpr TableLayout kReceive{"Receive_PDO", PdoDocument::kRows, PdoReceiveColumn::COB_ID,
                               kPdoReceiveColumns};
constexpr TableLayout kTransmit{"Transmit_PDO", PdoDocument::kRows, PdoTransmitColumn::COB_ID,
                                kPdoTransmitColumns};
constexpr const TableLayout *kTables[] = {&kReceive, &kTransmit};
constexpr DocumentLayout kLayout{"PDO_CANopen", kTables};

} // namespace

const TableLayout &PdoDocument::receiveLayout()
{
    return kReceive;
}

const TableLayout &PdoDocument::transmitLayout()
{
    return kTransmit;
}

const DocumentLayout &PdoDocument::layout()
{
    return kLayout;
}

Result<PdoDocument> PdoDocument::load(const QString &path)
{
    return load(ProjectXml::read(path));
}

Result<PdoDocument> PdoDocument::load(const ProjectXml &xml)
{
    PdoDocument document;
    if (!xml.parsed())
        return xml.error ? Result<PdoDocument>(*xml.error) : Result<PdoDocument>(document);
    if (Status loaded = readTableDocument(*xml.tree, xml.path, kLayout,
                                          {&document.receive, &document.transmit});
        !loaded)
        return loaded.error();
    return document;
}

void PdoDocument::build(pugi::xml_document &doc) const
{
    buildTableDocument(doc, kLayout, {&receive, &transmit});
}

QByteArray PdoDocument::toXml() const
{
    pugi::xml_document doc;
    build(doc);
    return serializeXml(doc);
}

Status PdoDocument::save(const QString &path) const
{
    return saveTableDocument(path, kLayout, {&receive, &transmit});
}

std::optional<DroppedRow> PdoDocument::droppedRow() const
{
    return firstDroppedRow(kLayout, {&receive, &transmit});
}
