#pragma once

#include "settings/par_gen_document.h"

// Qt
#include <QList>
#include <QString>

// standard
#include <optional>

class MessageSink;
class StringTable;

// A value of the communication settings that the data check refuses.
struct ParGenCheckFailure
{
    int step = 0;        // 1 to 57, the order in which the checks run
    int stringIndex = 0; // the message shown for it
    QString element;     // the element of the refused value
    QString value;       // the refused text

    friend bool operator==(const ParGenCheckFailure &, const ParGenCheckFailure &) = default;
};

// The data check of the settings dialog: the numeric fields are read as whole decimal
// numbers (anything else, an empty field included, counts as -1) and checked in a fixed
// order against their ranges; which checks run depends on check boxes and on the Wi-Fi mode.
// Gives the first failure, or nothing when the settings may be saved.
std::optional<ParGenCheckFailure> Controllo_Dati(const ParGenDocument &settings);

// Every failure, in the order the checks run.
QList<ParGenCheckFailure> allParGenFailures(const ParGenDocument &settings);

// The text the dialog shows for a failure, in the language of strings.
QString parGenFailureText(const ParGenCheckFailure &failure, const StringTable &strings);

// As the dialog's OK runs the check: shows the first failure as an error and gives false, or
// gives true when every check passes.
bool checkParGenAndReport(const ParGenDocument &settings, const StringTable &strings,
                          MessageSink &messages);
