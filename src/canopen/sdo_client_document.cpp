#include "canopen/sdo_client_document.h"

#include "common/xml_file.h"

namespace {

using enum ColumnKind;
using enum WhenMissing;

constexpr TableColumn kSdoClientReadColumns[] = {
    {"Device_ID", Text, Fails},  {"Index", Text, Fails},      {"SubIndex", Text, Fails},
    {"NByte", Text, Fails},      {"Poll_Time", Text, Fails},  {"Address_B1", Text, Fails},
    {"Address_B2", Text, Fails}, {"Address_B3", Text, Fails}, {"Address_B4", Text, Fails},
    {"Mnemonic", Text, Fails},
};

constexpr TableColumn kSdoClientWriteColumns[] = {
    {"Device_ID", Text, Fails},  {"Index", Text, Fails},      {"SubIndex", Text, Fails},
    {"NByte", Text, Fails},      {"Poll_Time", Text, Fails},  {"On_Change", CheckBox, Fails},
    {"Address_B1", Text, Fails}, {"Address_B2", Text, Fails}, {"Address_B3", Text, Fails},
    {"Address_B4", Text, Fails}, {"Mnemonic", Text, Fails},
};

constexpr TableLayout kRead{"SDO_Read", SdoClientDocument::kRows, SdoClientReadColumn::Device_ID,
                            kSdoClientReadColumns};
constexpr TableLayout kWrite{"SDO_Write", SdoClientDocument::kRows, SdoClientWriteColumn::Device_ID,
                             kSdoClientWriteColumns};
constexpr const TableLayout *kTables[] = {&kRead, &kWrite};
constexpr DocumentLayout kLayout{"SDO_Client_CANopen", kTables};

} // namespace

const TableLayout &SdoClientDocument::readLayout()
{
    return kRead;
}

const TableLayout &SdoClientDocument::writeLayout()
{
    return kWrite;
}

const DocumentLayout &SdoClientDocument::layout()
{
    return kLayout;
}

Result<SdoClientDocument> SdoClientDocument::load(const QString &path)
{
    return load(ProjectXml::read(path));
}

Result<SdoClientDocument> SdoClientDocument::load(const ProjectXml &xml)
{
    SdoClientDocument document;
    if (!xml.parsed())
        return xml.error ? Result<SdoClientDocument>(*xml.error)
                         : Result<SdoClientDocument>(document);
    if (Status loaded =
            readTableDocument(*xml.tree, xml.path, kLayout, {&document.read, &document.write});
        !loaded)
        return loaded.error();
    return document;
}

void SdoClientDocument::build(pugi::xml_document &doc) const
{
    buildTableDocument(doc, kLayout, {&read, &write});
}

QByteArray SdoClientDocument::toXml() const
{
    pugi::xml_document doc;
    build(doc);
    return serializeXml(doc);
}

Status SdoClientDocument::save(const QString &path) const
{
    return saveTableDocument(path, kLayout, {&read, &write});
}

std::optional<DroppedRow> SdoClientDocument::droppedRow() const
{
    return firstDroppedRow(kLayout, {&read, &write});
}
