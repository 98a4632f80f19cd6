#include "common/project_xml.h"

// Qt
#include <QFileInfo>

ProjectXml ProjectXml::read(const QString &path, unsigned int parseOptions, RepeatCheck repeatCheck)
{
    ProjectXml xml;
    xml.path = path;
    xml.exists = !path.isEmpty() && QFileInfo::exists(path);
    if (!xml.exists)
        return xml;
    auto tree = std::make_shared<pugi::xml_document>();
    Result<QByteArray> text = parseXmlFile(path, *tree, parseOptions);
    if (!text) {
        xml.error = text.error();
        return xml;
    }
    if (repeatCheck == RepeatCheck::ByReader) {
        xml.uncheckedText = std::make_shared<const QByteArray>(std::move(*text));
    } else if (Status checked = checkRepeatedAttributes(path, *text, *tree); !checked) {
        xml.error = checked.error();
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

Status ProjectXml::settleRepeats(Status status, std::span<const pugi::xml_node> checkedSections,
                                 const RepeatWatch &watch, const ErrorPlace &place) const
{
    if (!uncheckedText || !tree)
        return status;
    // After a failure the reader may have stopped short of rows it watches; the whole walk
    // then finds the first repeat in document order, as the check on read would have.
    const bool whole = !status || watch.suspect();
    if (whole || hasRepeatedAttributeOutside(*tree, checkedSections))
        if (Status repeats = checkRepeatedAttributes(path, *uncheckedText, *tree); !repeats)
            return placed(repeats.error(), place);
    return status;
}
