#include "common/settings_file.h"

#include "common/xml_file.h"

// Qt
#include <QFileInfo>

namespace {

// The values that Dizazuredo.xml keeps, back to their defaults.
void resetStoredValues(AppSettings &settings)
{
    const AppSettings defaults;
    settings.configurationName = defaults.configurationName;
    settings.ipAddress = defaults.ipAddress;
    settings.language = defaults.language;
    settings.enableInternet = defaults.enableInternet;
    settings.enableUpdate = defaults.enableUpdate;
    settings.enableJumpFieldTables = defaults.enableJumpFieldTables;
    settings.doubleClickAutoSize = defaults.doubleClickAutoSize;
}

// The text of parent/name, or fallback when that element is missing.
QString textOr(const pugi::xml_node &parent, const char *name, const QString &fallback)
{
    const pugi::xml_node element = parent.child(name);
    return element ? xmlText(element) : fallback;
}

// No trimming: " 1" or "true" are off.
bool flagOf(const pugi::xml_node &parent, const char *name)
{
    return textOr(parent, name, QString()) == QLatin1String("1");
}

void appendText(pugi::xml_node parent, const char *name, const QString &text)
{
    const QByteArray utf8 = toXmlUtf8(text);
    pugi::xml_node element = parent.append_child(name);
    // An empty value is stored as an empty element.
    if (!utf8.isEmpty())
        element.text().set(utf8.constData());
}

void appendFlag(pugi::xml_node parent, const char *name, bool on)
{
    appendText(parent, name, on ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace

Status loadSettingsFile(const QString &path, AppSettings &settings)
{
    resetStoredValues(settings);
    if (!QFileInfo::exists(path))
        return Status::success();

    pugi::xml_document doc;
    const Status loaded = loadXmlFile(path, doc, kDocumentParseOptions, ReadLimit::kSettingsFile);
    if (!loaded)
        return loaded;

    const pugi::xml_node root = firstRootElement(doc);
    const AppSettings defaults;
    settings.configurationName =
        textOr(root.child("lastproj"), "projectname", defaults.configurationName);
    settings.ipAddress = textOr(root.child("lastipadd"), "ipaddress", defaults.ipAddress);
    settings.language = textOr(root.child("lastlang"), "language", defaults.language);
    const pugi::xml_node internet = root.child("lastinternet");
    settings.enableInternet = flagOf(internet, "enable_internet");
    settings.enableUpdate = flagOf(internet, "enable_update");
    settings.enableJumpFieldTables = flagOf(internet, "enable_jump_field_tables");
    settings.doubleClickAutoSize = flagOf(internet, "Double_Click_Auto_Size");
    return Status::success();
}

Status Save_Setting(const QString &path, const AppSettings &settings)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Conf_Settings");
    appendText(root.append_child("lastproj"), "projectname", settings.configurationName);
    appendText(root.append_child("lastipadd"), "ipaddress", settings.ipAddress);
    appendText(root.append_child("lastlang"), "language", settings.language);
    pugi::xml_node internet = root.append_child("lastinternet");
    appendFlag(internet, "enable_internet", settings.enableInternet);
    appendFlag(internet, "enable_update", settings.enableUpdate);
    appendFlag(internet, "enable_jump_field_tables", settings.enableJumpFieldTables);
    appendFlag(internet, "Double_Click_Auto_Size", settings.doubleClickAutoSize);
    return saveXmlFile(doc, path, ReadLimit::kSettingsFile);
}
