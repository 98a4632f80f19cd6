#include "lang/string_table.h"

// Placeholder until the full table of built-in texts lands.
QString builtInText(int index)
{
    switch (index) {
    case 18:
        return QStringLiteral("Error! Project not Valid");
    default:
        return QStringLiteral(" ");
    }
}
