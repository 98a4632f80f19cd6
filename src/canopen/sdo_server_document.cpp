#include "canopen/sdo_server_document.h"

#include "common/xml_file.h"

namespace {

using enum ColumnKind;
using enum WhenMissing;

constexpr TableColumn kSdoServerColumns[] = {
    {"Index", Text, Fails},      {"SubIndex", Text, Fails},   {"NByte", Text, Fails},
    {"Address_B1", Text, Fails}, {"Address_B2", Text, Fails}, {"Address_B3", Text, Fails},
    {"Address_B4", Text, Fails}, {"Mnemonic", Text, Fails},
};

constexpr TableLayout kRead{"SDO_Read", SdoServerDocument::kRows, SdoServerColumn::Index,
                            kSdoServerColumns};
constexpr TableLayout kWrite{"SDO_Write", SdoServerDocument::kRows, SdoServerColumn::Index,
                             kSdoServerColumns};
constexpr const TableLayout *kTables[] = {&kRead, &kWrite};
constexpr DocumentLayout kLayout{"SDO_Server_CANopen", kTables};

} // namespace

const TableLayout &SdoServerDocument::readLayout()
{
    return kRead;
}

const TableLayout &SdoServerDocument::writeLayout()
{
    return kWrite;
}

const DocumentLayout &SdoServerDocument::layout()
{
    return kLayout;
}

Result<SdoServerDocument> SdoServerDocument::load(const QString &path)
{
    return load(ProjectXml::read(path));
}

Result<SdoServerDocument> SdoServerDocument::load(const ProjectXml &xml)
{
    SdoServerDocument document;
    if (!xml.parsed())
        return xml.error ? Result<SdoServerDocument>(*xml.error)
                         : Result<SdoServerDocument>(document);
    if (Status loaded =
            readTableDocument(*xml.tree, xml.path, kLayout, {&document.read, &document.write});
        !loaded)
        return loaded.error();
    return document;
}

void SdoServerDocument::build(pugi::xml_document &doc) const
{
    buildTableDocument(doc, kLayout, {&read, &write});
}

QByteArray SdoServerDocument::toXml() const
{
    pugi::xml_document doc;
    build(doc);
    return serializeXml(doc);
}

Status SdoServerDocument::save(const QString &path) const
{
    return saveTableDocument(path, kLayout, {&read, &write});
}

std::optional<DroppedRow> SdoServerDocument::droppedRow() const
{
    return firstDroppedRow(kLayout, {&read, &write});
}
