#pragma once

#include "fuzz_support.h"

// Qt
#include <QFileInfo>

// standard
#include <array>

// Loads the input as a table document, runs both forms of its data check, saves it and loads
// the saved file again: a document that loads must save, and load back as the same model and
// the same bytes. A document that does not load must say why. tables are the document's two
// tables in layout order.
//
// A table ends at its first row with a blank key, and a save writes no row after it: rows there
// that hold data make the save refuse (and write nothing), any other rows there come back
// empty.
template <typename Document>
void tableDocumentRoundTrip(const uint8_t *data, size_t size,
                            std::array<GridTable Document::*, 2> tables)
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
    QFile::remove(saved);
    const Status written = loaded->save(saved);
    if (loaded->droppedRow()) {
        FUZZ_EXPECT(!written.ok() && !written.error().message.isEmpty(),
                    "a save that would drop rows holding data is refused and says why");
        FUZZ_EXPECT(!QFileInfo::exists(saved), "a refused save writes nothing");
        return;
    }
    FUZZ_EXPECT(written.ok(), "a loaded document saves");
    const Result<Document> reloaded = Document::load(saved);
    FUZZ_EXPECT(reloaded.ok(), "a saved document loads");

    Document kept = *loaded;
    for (size_t table = 0; table < tables.size(); ++table)
        Document::layout().tables[table]->clearRowsAfterEnd(kept.*tables[table]);
    FUZZ_EXPECT(*reloaded == kept, "the saved document loads as the same model");
    FUZZ_EXPECT(reloaded->toXml() == loaded->toXml(), "and saves as the same bytes");
}
