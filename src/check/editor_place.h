#pragma once

#include "check/data_array_map.h"
#include "project/project.h"

// Qt
#include <QString>

// standard
#include <functional>
#include <optional>

// Where an editor should open: the document's editor, at a row of one of its tables (and a
// cell when column is set) or at a settings field.
struct EditorPlace
{
    ProjectFile document = ProjectFile::ParGen;
    std::optional<DataTable> table;
    int row = 0;    // data row from 1; 0 when none
    int column = 0; // grid column; 0 when none
    QString field;  // settings element (ParGen.xml); empty when none

    friend bool operator==(const EditorPlace &, const EditorPlace &) = default;
};

// Opens the editor of a place; supplied by the window that owns the editors.
using OpenEditor = std::function<void(const EditorPlace &place)>;
