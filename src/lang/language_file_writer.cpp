#include "lang/language_file_writer.h"

namespace {

constexpr QChar kTextMark(u'\u00B6');

// Why text cannot stand between the marks of a language-file line; empty when it can.
QString whyNotWritable(const QString &text)
{
    if (text.contains(u'\r') || text.contains(u'\n'))
        return QStringLiteral("holds a line break");
    if (text.contains(kTextMark))
        return QStringLiteral("holds the text mark \u00B6");
    if (text.contains(QStringLiteral("/#/")))
        return QStringLiteral("holds the comment mark /#/");
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return QStringLiteral("holds an unpaired surrogate");
    }
    return {};
}

} // namespace

Result<QByteArray> formatLanguageFile(const StringTable &table)
{
    const QString blank = QStringLiteral(" ");
    QString content;
    for (int index = 0; index < StringTable::kSize; ++index) {
        const QString &text = table.text(index);
        const QString builtIn = builtInText(index);
        if (index >= StringTable::kLanguageLimit && text != builtIn)
            return Error{QStringLiteral("entry %1 differs from its built-in text, but a language "
                                        "file can only change entries below %2")
                             .arg(index)
                             .arg(StringTable::kLanguageLimit)};
        if (text == blank && builtIn == blank)
            continue;
        if (const QString why = whyNotWritable(text); !why.isEmpty())
            return Error{QStringLiteral("entry %1 %2, which a language file cannot hold")
                             .arg(index)
                             .arg(why)};
        content += QStringLiteral("STR%1 = ").arg(index) + kTextMark + text + kTextMark +
                   QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + content.toUtf8();
}
