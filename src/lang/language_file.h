#pragma once

#include "lang/string_table.h"

// Qt
#include <QString>

// Language files: plain text, one "STRn = text" line per overridden entry, read line by line.
// A byte-order mark selects UTF-8 or UTF-16 (either byte order); a file without one is read
// as Windows-1252, where the text mark "¶" is the byte 0xB6.

// Back to the 5300 built-in English texts.
void Fill_Default_Strings(StringTable &table);

// Reads the language file at path into table, line by line: a later line for the same index
// wins, indices from StringTable::kLanguageLimit on and malformed lines are skipped, nothing
// is reported. A file that cannot be opened or read changes nothing.
void Apply_Language_File(StringTable &table, const QString &path);

// True when name can be a language: the name of a file directly in the language folder,
// without ".lng". A name read from Dizazuredo.xml or given on a command line may hold
// anything, so empty, ".", "..", a separator of any platform (slash or backslash), a drive
// mark (":") and control characters are refused before it ever becomes a path.
bool isLanguageName(const QString &name);

// Rebuilds table from the built-in texts, then applies <languageFolder>/<language>.lng. When
// language is not a language name (isLanguageName), or that file is missing or cannot be
// read, language becomes "English" and English.lng is applied when it can be read; otherwise
// the built-in texts stay. No file outside the language folder is ever read.
void Load_Language(StringTable &table, const QString &languageFolder, QString &language);
