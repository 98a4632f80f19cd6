#pragma once

// Qt
#include <QString>

// standard
#include <optional>
#include <utility>
#include <variant>

// The five documents of a project, in the order the configurator's steps show them.
enum class ProjectFile
{
    ParGen,
    MqttSetTopic,
    SdoServer,
    SdoClient,
    Pdo,
};

// Where in a project a failure lies, as far as the part that refused knows it: the document,
// and within it the table, the row and the attribute of that row (for the settings document
// the element) when the failure has them.
struct ErrorPlace
{
    ProjectFile document = ProjectFile::ParGen;
    int table = -1;         // 0 the document's first table (section), 1 its second; -1 when none
    int row = 0;            // row of that table from 1, as its editor numbers it; 0 when none
    QString attribute = {}; // attribute of the row, or element of the settings document

    friend bool operator==(const ErrorPlace &, const ErrorPlace &) = default;
};

// A failure as data: the text the user reads (already naming the file, the place and the
// fault) and, when it lies in a project document, its place there, so that a caller can open
// the editor at it without reading the text. Callers show it, print it or wrap it with more
// context.
struct Error
{
    QString message;
    std::optional<ErrorPlace> place = std::nullopt;
};

// error with its place set.
inline Error placed(Error error, ErrorPlace place)
{
    error.place = std::move(place);
    return error;
}

// A value or the reason there is none.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<T>(m_state); }
    T &value() & { return std::get<T>(m_state); }
    T &&value() && { return std::get<T>(std::move(m_state)); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    const Error &error() const { return std::get<Error>(m_state); }

private:
    std::variant<T, Error> m_state;
};

// Success or the reason of a failure, for operations that give nothing back.
class [[nodiscard]] Status
{
public:
    Status() = default;
    Status(Error error) : m_error(std::move(error)) {}
    static Status success() { return {}; }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error &error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};
