#pragma once

// Qt
#include <QString>

// Every message box of the program goes through this interface, so that tests can answer
// questions and read what was shown without a modal loop.
class MessageSink
{
public:
    virtual ~MessageSink() = default;

    // Error icon, one OK button.
    virtual void error(const QString &text) = 0;
    // Warning icon, one OK button.
    virtual void warning(const QString &text) = 0;
    // Information icon, one OK button.
    virtual void information(const QString &text) = 0;
    // Confirmation icon, Yes and No; true for Yes.
    virtual bool question(const QString &text) = 0;

    enum class Answer
    {
        Yes,
        No,
        Cancel
    };
    // Confirmation icon, Yes, No and Cancel. Where a sink offers no Cancel, the question is
    // asked with Yes and No.
    virtual Answer questionYesNoCancel(const QString &text)
    {
        return question(text) ? Answer::Yes : Answer::No;
    }
};
