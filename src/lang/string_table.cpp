#include "lang/string_table.h"

StringTable::StringTable()
{
    resetToBuiltIn();
}

const QString &StringTable::text(int index) const
{
    static const QString empty;
    return index >= 0 && index < m_texts.size() ? m_texts.at(index) : empty;
}

void StringTable::setText(int index, const QString &text)
{
    if (index >= 0 && index < m_texts.size())
        m_texts[index] = text;
}

// resetToBuiltIn() is defined beside the built-in texts.
