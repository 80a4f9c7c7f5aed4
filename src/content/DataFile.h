// Reads one content file (data/*.json) and its fields with a path for every error, so that a
// bad file stops start-up with a message such as
// "data/dogs.json: dogs[2].helmets[1].price: expected an integer". Not a component.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lh {

class DataFile {
public:
    // One value of the file with the path that leads to it.
    class Node {
    public:
        Node(const DataFile& file, const nlohmann::json* value, std::string path)
            : m_file(&file), m_value(value), m_path(std::move(path)) {}

        const std::string& path() const { return m_path; }
        const nlohmann::json& json() const { return *m_value; }
        bool has(std::string_view key) const;

        // Field access; a missing field or one of the wrong kind records the error and yields
        // a harmless default, so that a reader can go on and report only the first error.
        Node field(std::string_view key) const;
        Node at(std::size_t index) const;
        std::size_t size() const;  // of an array; 0 (and an error) for anything else

        int asInt() const;
        // An integer from min to max; anything else records "expected a whole number from min to
        // max" and yields min. Counts and sizes use it, so that no file can ask for a pool of a
        // billion copies before anything is built.
        int asInt(int min, int max) const;
        // Finite and within float range; huge exponents record "number out of range".
        float asFloat() const;
        float asFloat(float min, float max) const;
        bool asBool() const;
        std::string asString() const;
        void expectArray() const;
        void expectObject() const;

    private:
        void fail(const char* what) const;
        const DataFile* m_file;
        const nlohmann::json* m_value;
        std::string m_path;
    };

    // `displayName` is how messages name the file: the path actually read, so that a message
    // about a file in another content folder never points at data/. A file that is not a
    // regular file, or is larger than kMaxBytes, is refused unread.
    static DataFile load(const std::string& path, std::string displayName);
    static constexpr std::size_t kMaxBytes = 8 * 1024 * 1024;
    static DataFile parse(std::string_view text, std::string displayName);

    bool ok() const { return !m_error; }
    // The first error, "<file>: <path>: <problem>".
    const std::string& error() const { return *m_error; }
    Node root() const;

    // Records an error of the reader's own (a rule on the values); the first one is kept.
    void fail(const std::string& path, const std::string& problem) const;

private:
    std::string m_name;
    nlohmann::json m_json;
    mutable std::optional<std::string> m_error;
};

}  // namespace lh
