#pragma once

#include "base/result.h"
#include "common/xml_file.h"

// Qt
#include <QString>

// standard
#include <memory>
#include <optional>
#include <pugixml.hpp>

// One project document as its file holds it: not there, parsed, or the reason it cannot be
// parsed. Parsed once, it is read by every part that needs it (typed documents, the compile,
// the data sheet) without touching the file again.
struct ProjectXml
{
    QString path;
    bool exists = false;
    std::shared_ptr<const pugi::xml_document> tree; // set when the file was parsed
    std::optional<Error> error;                     // set when it exists but cannot be parsed

    // Reads and parses the file at path; the file is only read.
    static ProjectXml read(const QString &path, unsigned int parseOptions = kDocumentParseOptions);

    bool parsed() const { return tree != nullptr; }
    // The first top-level element, or a null node when the file was not parsed.
    pugi::xml_node root() const;
    // Nothing to read, or the tree; the parse error otherwise.
    Status status() const;
};
