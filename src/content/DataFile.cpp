/*
 * Reads a size-limited JSON file and hands out nodes that walk it with checks. Problems are not
 * thrown: the first one is kept as the file's error, and reading goes on with harmless defaults,
 * so a caller can read everything and check once at the end. Nodes point into the DataFile they
 * came from, which must stay in place while they are used.
 */
#include "content/DataFile.h"

#include <algorithm>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

namespace lh {

namespace {
// Stands for a value that was not found and is recognised by its address, so a literal null in the
// file is still reported as a wrong type. A node gets it only after an error has been recorded.
const nlohmann::json& nullJson() {
    static const nlohmann::json n;
    return n;
}
}  // namespace

DataFile DataFile::load(const std::string& path, std::string displayName) {
    DataFile f;
    f.m_name = std::move(displayName);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        f.m_error = f.m_name + ": cannot be read (" + std::strerror(errno) + ")";
        return f;
    }
    // Checked before opening, since opening a pipe could block until something writes to it.
    if (!S_ISREG(st.st_mode)) {
        f.m_error = f.m_name + ": cannot be read (not a regular file)";
        return f;
    }
    if (st.st_size > static_cast<off_t>(kMaxBytes)) {
        f.m_error = f.m_name + ": " + std::to_string(st.st_size) + " bytes, more than the " +
                    std::to_string(kMaxBytes) + " a content file may have";
        return f;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        f.m_error = f.m_name + ": cannot be read (missing file?)";
        return f;
    }
    // Room for the size measured and one byte more, so a file that grew since is noticed and
    // read on, up to one byte past the limit; not the whole limit for every small file.
    std::string text;
    // A 100-byte file asks for 101 and gets 100, which ends the loop. If all 101 arrive, the file
    // has grown and the next round asks for 202.
    std::size_t want = std::min(static_cast<std::size_t>(st.st_size) + 1, kMaxBytes + 1);
    for (;;) {
        const std::size_t have = text.size();
        text.resize(want);
        in.read(text.data() + have, static_cast<std::streamsize>(want - have));
        text.resize(have + static_cast<std::size_t>(in.gcount()));
        if (text.size() < want || want == kMaxBytes + 1) break;
        want = std::min(want * 2, kMaxBytes + 1);
    }
    if (text.size() > kMaxBytes) {
        f.m_error = f.m_name + ": more than the " + std::to_string(kMaxBytes) + " bytes a content file may have";
        return f;
    }
    return parse(text, std::move(f.m_name));
}

DataFile DataFile::parse(std::string_view text, std::string displayName) {
    DataFile f;
    f.m_name = std::move(displayName);
    // No exceptions leave the loader: a parse error becomes the file's message.
    f.m_json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    // The discarded value is replaced by a plain null, so that root() still gives a usable node.
    if (f.m_json.is_discarded()) {
        f.m_error = f.m_name + ": malformed JSON";
        f.m_json = nlohmann::json();
    }
    return f;
}

// Later problems are often consequences of the first, so only that one is kept. An empty path, the
// root's, is left out of the message.
void DataFile::fail(const std::string& path, const std::string& problem) const {
    if (m_error) return;
    m_error = m_name + ": " + (path.empty() ? std::string() : path + ": ") + problem;
}

DataFile::Node DataFile::root() const { return Node(*this, &m_json, ""); }

// Records no error, which makes it the test for optional keys. A key whose value is null counts as
// present.
bool DataFile::Node::has(std::string_view key) const {
    return m_value->is_object() && m_value->find(key) != m_value->end();
}

void DataFile::Node::fail(const char* what) const { m_file->fail(m_path, what); }

DataFile::Node DataFile::Node::field(std::string_view key) const {
    std::string path = m_path.empty() ? std::string(key) : m_path + "." + std::string(key);
    if (!m_value->is_object()) {
        if (m_value != &nullJson()) fail("expected an object");
        return Node(*m_file, &nullJson(), std::move(path));
    }
    auto it = m_value->find(key);
    if (it == m_value->end()) {
        m_file->fail(path, "missing");
        return Node(*m_file, &nullJson(), std::move(path));
    }
    return Node(*m_file, &*it, std::move(path));
}

DataFile::Node DataFile::Node::at(std::size_t index) const {
    std::string path = m_path + "[" + std::to_string(index) + "]";
    if (!m_value->is_array() || index >= m_value->size()) {
        m_file->fail(path, "missing");
        return Node(*m_file, &nullJson(), std::move(path));
    }
    return Node(*m_file, &(*m_value)[index], std::move(path));
}

// Zero on failure, so a loop over the elements simply does not run.
std::size_t DataFile::Node::size() const {
    if (!m_value->is_array()) {
        if (m_value != &nullJson()) fail("expected an array");
        return 0;
    }
    return m_value->size();
}

int DataFile::Node::asInt() const {
    // A number written as 3.0 is stored as floating point and is refused here.
    if (m_value->is_number_integer()) {
        // Read as 64 bits first, so that 3000000000 is reported instead of being cut down to an
        // int.
        const auto v = m_value->get<std::int64_t>();
        if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
        fail("integer out of range");
        return 0;
    }
    if (m_value != &nullJson()) fail("expected an integer");
    return 0;
}

int DataFile::Node::asInt(int min, int max) const {
    const int v = asInt();
    // Any earlier error in the file also gives min: the plain reader's 0 could lie outside a range
    // such as 1 to 5.
    if (!m_file->ok()) return min;
    if (v < min || v > max) {
        m_file->fail(m_path, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        return min;
    }
    return v;
}

float DataFile::Node::asFloat() const {
    // Whole numbers are accepted too, so 3 reads as 3.0.
    if (m_value->is_number()) {
        // A double beyond float range has no float value (the conversion is undefined).
        const double d = m_value->get<double>();
        if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))
            return static_cast<float>(d);
        fail("number out of range");
        return 0;
    }
    if (m_value != &nullJson()) fail("expected a number");
    return 0;
}

float DataFile::Node::asFloat(float min, float max) const {
    const float v = asFloat();
    if (!m_file->ok() || m_value == &nullJson()) return min;
    // Written as a negation because a NaN fails both comparisons and would slip through `v < min
    // || v > max`.
    if (!(v >= min && v <= max)) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "expected a number from %g to %g", static_cast<double>(min),
                      static_cast<double>(max));
        m_file->fail(m_path, buf);
        return min;
    }
    return v;
}

bool DataFile::Node::asBool() const {
    if (m_value->is_boolean()) return m_value->get<bool>();
    if (m_value != &nullJson()) fail("expected true or false");
    return false;
}

std::string DataFile::Node::asString() const {
    if (m_value->is_string()) return m_value->get<std::string>();
    if (m_value != &nullJson()) fail("expected a string");
    return {};
}

void DataFile::Node::expectArray() const {
    if (!m_value->is_array()) fail("expected an array");
}

void DataFile::Node::expectObject() const {
    if (!m_value->is_object()) fail("expected an object");
}

}  // namespace lh
