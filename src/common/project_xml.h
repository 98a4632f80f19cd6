#pragma once

#include "base/result.h"
#include "common/xml_file.h"

// Qt
#include <QString>

// standard
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <span>

// One project document as its file holds it: not there, parsed, or the reason it cannot be
// parsed. Parsed once, it is read by every part that needs it (typed documents, the compile,
// the data sheet) without touching the file again.
struct ProjectXml
{
    QString path;
    bool exists = false;
    std::shared_ptr<const pugi::xml_document> tree; // set when the file was parsed
    std::optional<Error> error;                     // set when it exists but cannot be parsed
    // Set when the check for repeated attributes is left to the reader (RepeatCheck::ByReader):
    // the bytes the tree was parsed from, for the line of its error.
    std::shared_ptr<const QByteArray> uncheckedText;

    // Who checks that no element repeats an attribute: read, as every reader expects, or the
    // one reader of the tree, which watches the rows it reads and calls settleRepeats.
    enum class RepeatCheck
    {
        OnRead,
        ByReader,
    };

    // Reads and parses the file at path; the file is only read.
    static ProjectXml read(const QString &path, unsigned int parseOptions = kDocumentParseOptions,
                           RepeatCheck repeatCheck = RepeatCheck::OnRead);

    bool parsed() const { return tree != nullptr; }
    // The first top-level element, or a null node when the file was not parsed.
    pugi::xml_node root() const;
    // Nothing to read, or the tree; the parse error otherwise.
    Status status() const;

    // For the reader of a tree read with RepeatCheck::ByReader, once it is done with status:
    // the error read would have given for a repeated attribute, placed at place, when the
    // document has one; status otherwise. A successful reader has watched every attribute of
    // the children of checkedSections with watch. With the check done on read, status.
    Status settleRepeats(Status status, std::span<const pugi::xml_node> checkedSections,
                         const RepeatWatch &watch, const ErrorPlace &place) const;
};
