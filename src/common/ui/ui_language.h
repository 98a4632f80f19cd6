#pragma once

// Qt
#include <QString>

// The texts of the windows that the string table does not hold (questions, the connection
// test, the Project Check window, table file messages and the like) are written in English in
// the code with tr() and translated by Qt's translation system. The program carries one
// translation per language that has one, built from LANGUAGE/<language>.ts; it follows the
// same language choice as the string table.
namespace UiLanguage {

// Installs the translation of language (a name as the language setting holds it, "German")
// in place of the one installed before. A language without a translation, English among
// them, leaves the English source texts. Returns whether a translation is installed.
bool apply(const QString &language);

// The language whose translation is installed; empty when none is.
QString installed();

} // namespace UiLanguage
