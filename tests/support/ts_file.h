#pragma once

// Qt
#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// standard
#include <vector>

// The messages of a Qt translation file (.ts), as lupdate and Qt Linguist write them.

struct TsMessage
{
    QString context;
    QString source;
    QString comment; // the disambiguation that tells equal sources of one context apart
    bool numerus = false;
    QStringList translations; // one text, or one per plural form when numerus
    QString type;             // "" when finished, else "unfinished", "vanished", "obsolete"

    bool translated() const
    {
        if (!type.isEmpty() || translations.isEmpty())
            return false;
        for (const QString &text : translations)
            if (text.isEmpty())
                return false;
        return true;
    }
};

struct TsFile
{
    std::vector<TsMessage> messages;
    QString error; // empty when the file was read whole
};

inline TsFile readTsFile(const QString &path)
{
    TsFile ts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ts.error = path + QStringLiteral(": ") + file.errorString();
        return ts;
    }
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            TsMessage message;
            message.context = context;
            message.numerus =
                xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("source")) {
                    message.source = xml.readElementText();
                } else if (xml.name() == QLatin1String("comment")) {
                    message.comment = xml.readElementText();
                } else if (xml.name() == QLatin1String("translation")) {
                    message.type = xml.attributes().value(QLatin1String("type")).toString();
                    if (message.numerus) {
                        while (xml.readNextStartElement()) {
                            if (xml.name() == QLatin1String("numerusform"))
                                message.translations.append(xml.readElementText());
                            else
                                xml.skipCurrentElement();
                        }
                    } else {
                        message.translations.append(xml.readElementText());
                    }
                } else {
                    xml.skipCurrentElement();
                }
            }
            ts.messages.push_back(message);
        }
    }
    if (xml.hasError())
        ts.error = path + QStringLiteral(": ") + xml.errorString();
    return ts;
}
