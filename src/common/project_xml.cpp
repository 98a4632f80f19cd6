#include "common/project_xml.h"

// Qt
#include <QFileInfo>

ProjectXml ProjectXml::read(const QString &path, unsigned int parseOptions)
{
    ProjectXml xml;
    xml.path = path;
    xml.exists = !path.isEmpty() && QFileInfo::exists(path);
    if (!xml.exists)
        return xml;
    auto tree = std::make_shared<pugi::xml_document>();
    if (Status loaded = loadXmlFile(path, *tree, parseOptions); !loaded) {
        xml.error = loaded.error();
        return xml;
    }
    xml.tree = std::move(tree);
    return xml;
}

pugi::xml_node ProjectXml::root() const
{
    return tree ? firstRootElement(*tree) : pugi::xml_node();
}

Status ProjectXml::status() const
{
    if (error)
        return *error;
    return Status::success();
}
