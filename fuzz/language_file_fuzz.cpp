// A language file: read it over the built-in texts, write the table as a language file, read
// that again.

#include "fuzz_support.h"
#include "lang/language_file.h"
#include "lang/language_file_writer.h"
#include "lang/string_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input =
        Fuzz::writeScratchFile(QStringLiteral("Fuzz.lng"), Fuzz::bytesOf(data, size));
    StringTable table;
    Apply_Language_File(table, input);

    // A table a language file cannot hold (a text with a line break, say) is refused by the
    // writer; every other table comes back whole.
    const Result<QByteArray> written = formatLanguageFile(table);
    if (!written) {
        FUZZ_EXPECT(!written.error().message.isEmpty(), "a refused table says why");
        return 0;
    }
    const QString saved = Fuzz::writeScratchFile(QStringLiteral("Saved.lng"), *written);
    StringTable reread;
    Apply_Language_File(reread, saved);
    FUZZ_EXPECT(reread == table, "the written file reads as the same table");

    // The same file chosen as the language of the program.
    QString language = QStringLiteral("Fuzz");
    StringTable chosen;
    Load_Language(chosen, Fuzz::scratch().path(), language);
    FUZZ_EXPECT(language == QStringLiteral("Fuzz"), "a file that exists is the language");
    FUZZ_EXPECT(chosen == table, "and gives the same texts");
    return 0;
}
