#include "update/update_job.h"

#include "base/atomic_file.h"
#include "common/xml_file.h"

// Qt
#include <QDir>

// standard
#include <pugixml.hpp>

namespace {

// The three memory writes the updater can do; they differ in these values only.
struct Operation
{
    QString fileName;
    const char *startAddress;
    const char *bankType;
    const char *writeCss;
    const char *goToAppAfter;
};

void addText(pugi::xml_node parent, const char *name, const char *text)
{
    parent.append_child(name).text().set(text);
}

void addText(pugi::xml_node parent, const char *name, const QString &text)
{
    parent.append_child(name).text().set(toXmlUtf8(text).constData());
}

void addEmpty(pugi::xml_node parent, const char *name)
{
    parent.append_child(name);
}

void addOperation(pugi::xml_node operations, const Operation &operation, bool readBack)
{
    pugi::xml_node node = operations.append_child("Operation");
    addEmpty(node, "Ope_Protection_Enabled");
    addText(node, "Ope_GoToBoot_Before", "0");
    addText(node, "Ope_GoToApp_Before", "0");
    addEmpty(node, "Ope_IP_Address");
    addText(node, "Ope_Port", "2008");
    addText(node, "Ope_Port_Sec", "2007");
    addText(node, "Ope_Erase_Memory", "0");
    addText(node, "Ope_FileName", operation.fileName);
    addText(node, "Ope_Start_Address", operation.startAddress);
    addText(node, "Ope_Memory_Type", "0");
    addText(node, "Ope_Bank_Type", operation.bankType);
    addText(node, "Ope_Read_Back", readBack ? "1" : "0");
    addText(node, "Ope_Write_CSS", operation.writeCss);
    addText(node, "Ope_Address_CSS", "0x07A00");
    addText(node, "Ope_Command_CSS", "0x02");
    addText(node, "Ope_Write_Internal_Data", "0");
    addText(node, "Ope_WID_Address", "0x07810");
    addText(node, "Ope_WID_Command", "0x02");
    addText(node, "Ope_WID_Data", "0x00, 0x00, 0x00, 0x01");
    addText(node, "Ope_GoToApp_After", operation.goToAppAfter);
}

} // namespace

QString UpdateFiles::firmwarePath(const QString &masterFolder)
{
    return QDir::toNativeSeparators(masterFolder + QStringLiteral("/Sim52318.sim"));
}

QString UpdateFiles::parameterBlockPath(const QString &projectFolder)
{
    return QDir::toNativeSeparators(projectFolder + QStringLiteral("/bin/bank1.bin"));
}

QString UpdateFiles::tableAreaPath(const QString &projectFolder)
{
    return QDir::toNativeSeparators(projectFolder + QStringLiteral("/bin/bank2.bin"));
}

UpdateJob makeUpdateJob(const QString &address, UpdateOption option, bool readBack,
                        const QString &masterFolder, const QString &projectFolder)
{
    return UpdateJob{address,
                     option,
                     readBack,
                     UpdateFiles::firmwarePath(masterFolder),
                     UpdateFiles::parameterBlockPath(projectFolder),
                     UpdateFiles::tableAreaPath(projectFolder)};
}

QByteArray updateJobBytes(const UpdateJob &job)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Ethernet_Update");
    addText(root, "Version", "1000");
    addText(root, "Title", "Varnex - QC52318 Ethernet Update");
    addText(root, "IP_Address_Dev", job.address);
    addText(root, "Application_Port", "10000");
    addText(root, "Boot_Port", "2008");
    addText(root, "Boot_Port_Sec", "2007");
    addText(root, "Address_Protection", "0x07800");
    pugi::xml_node protections = root.append_child("Protections");
    addText(protections, "Protection", "0x1FC");
    addText(protections, "Protection", "0x578");
    addText(protections, "Protection", "0x579");

    // The updater leaves the gateway in its application only after the last operation.
    const bool firmwareOnly = job.option == UpdateOption::Firmware;
    const Operation firmware{job.firmwareFile, "0x8000", "1", "1", firmwareOnly ? "1" : "0"};
    const Operation parameterBlock{job.parameterBlockFile, "0x07000", "2", "0", "0"};
    const Operation tableArea{job.tableAreaFile, "0x80000", "2", "0", "1"};

    pugi::xml_node operations = root.append_child("Operations");
    if (job.option != UpdateOption::Configuration)
        addOperation(operations, firmware, job.readBack);
    if (job.option != UpdateOption::Firmware) {
        addOperation(operations, parameterBlock, job.readBack);
        addOperation(operations, tableArea, job.readBack);
    }
    return serializeXml(doc);
}

Status Compile_XML_Parameter_New_Boot(const UpdateJob &job, const QString &workspace)
{
    return writeFileAtomically(workspace + QLatin1Char('/') + UpdateFiles::jobFileName(),
                               updateJobBytes(job));
}
