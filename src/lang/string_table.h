#pragma once

// Qt
#include <QList>
#include <QString>

// The indexed texts of the user interface. Index N is fixed forever: it is the key shared
// by the code and the language files.
class StringTable
{
public:
    static constexpr int kSize = 5300;
    // Only indices below this can be overridden by a language file.
    static constexpr int kLanguageLimit = 5100;

    // A table holding the built-in English texts.
    StringTable();

    // Text of entry index; an index outside the table gives an empty text.
    const QString &text(int index) const;
    const QString &operator[](int index) const { return text(index); }
    void setText(int index, const QString &text);

    // Back to the built-in English texts.
    void resetToBuiltIn();

    friend bool operator==(const StringTable &, const StringTable &) = default;

private:
    QList<QString> m_texts;
};

// The built-in English text of one index; a single blank for indices without a text.
QString builtInText(int index);
