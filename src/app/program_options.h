#pragma once

// Qt
#include <QString>
#include <QStringList>
#include <QUrl>

// The command line of the desktop program, read before any window system is touched, so
// that --help, --version and a wrong option work without a display.
struct ProgramOptions
{
    enum class Action
    {
        Run,     // start the configurator
        Help,    // print the usage and end with 0
        Version, // print the version and end with 0
        Refuse,  // print refusal and the usage and end with 2
    };

    Action action = Action::Run;
    QString workspace; // --workspace DIR; empty: the folder of the program
    QUrl makerSite;    // --maker-url, or the maker's own site
    bool quitAfterShow = false;
    QString refusal; // why the command line was refused
};

// Reads arguments (the first is the program itself). The options of the window system
// that Qt itself takes (-platform NAME, -style NAME, -display HOST, ...) are let through
// for it; anything else that is not an option of this program is refused.
ProgramOptions parseProgramOptions(const QStringList &arguments);

// The usage text that --help prints, ending with a line break.
QString programUsage();

// The version line that --version prints, ending with a line break.
QString programVersion();
