#pragma once

#include "base/result.h"
#include "lang/string_table.h"

// Qt
#include <QByteArray>

// The table as a language file, the start of a new translation: UTF-8 with a byte-order mark,
// one line "STRn = ¶text¶" ending in CR LF per entry, in index order. An entry holding a
// single blank is left out unless its built-in text is another, so that Fill_Default_Strings
// and Apply_Language_File on the result give the same table again. A table that a language
// file cannot give (a text holding a line break, "¶", "/#/" or an unpaired surrogate, or an
// entry from StringTable::kLanguageLimit on that is not its built-in text) is an error naming
// the entry.
Result<QByteArray> formatLanguageFile(const StringTable &table);
