// ParGen.xml: load, check, save, load again.

#include "fuzz_support.h"
#include "settings/par_gen_check.h"
#include "settings/par_gen_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input =
        Fuzz::writeScratchFile(QStringLiteral("ParGen.xml"), Fuzz::bytesOf(data, size));
    const Result<ParGenDocument> loaded = ParGenDocument::load(input);
    if (!loaded) {
        FUZZ_EXPECT(!loaded.error().message.isEmpty(), "a refused document says why");
        return 0;
    }
    const QList<ParGenCheckFailure> failures = allParGenFailures(*loaded);
    FUZZ_EXPECT(Controllo_Dati(*loaded) == (failures.isEmpty()
                                                ? std::optional<ParGenCheckFailure>()
                                                : std::optional(failures.first())),
                "the data check stops at the first of all failures");

    const QString saved = Fuzz::scratch().filePath(QStringLiteral("saved.xml"));
    FUZZ_EXPECT(loaded->save(saved).ok(), "a loaded document saves");
    const Result<ParGenDocument> reloaded = ParGenDocument::load(saved);
    FUZZ_EXPECT(reloaded.ok(), "a saved document loads");
    FUZZ_EXPECT(*reloaded == *loaded, "the saved document loads as the same model");
    FUZZ_EXPECT(reloaded->serialize() == loaded->serialize(), "and saves as the same bytes");
    return 0;
}
