#pragma once

#include "fuzz_support.h"

// Loads the input as a table document, runs both forms of its data check, saves it and loads
// the saved file again: a document that loads must save, and load back as the same model and
// the same bytes. A document that does not load must say why.
template <typename Document> void tableDocumentRoundTrip(const uint8_t *data, size_t size)
{
    const QString input =
        Fuzz::writeScratchFile(QStringLiteral("input.xml"), Fuzz::bytesOf(data, size));
    const Result<Document> loaded = Document::load(input);
    if (!loaded) {
        FUZZ_EXPECT(!loaded.error().message.isEmpty(), "a refused document says why");
        return;
    }
    (void)Controllo_dati(*loaded);
    (void)listFailures(*loaded);

    const QString saved = Fuzz::scratch().filePath(QStringLiteral("saved.xml"));
    const Status written = loaded->save(saved);
    FUZZ_EXPECT(written.ok(), "a loaded document saves");
    const Result<Document> reloaded = Document::load(saved);
    FUZZ_EXPECT(reloaded.ok(), "a saved document loads");
    FUZZ_EXPECT(*reloaded == *loaded, "the saved document loads as the same model");
    FUZZ_EXPECT(reloaded->toXml() == loaded->toXml(), "and saves as the same bytes");
}
