// Access to the reference vectors in tests/data/vectors.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "json/json.h"

namespace testing_support {

// Throws with the path in the message for a file that cannot be opened or parsed, so a test never
// runs on an empty set of vectors by mistake.
inline json::Value load_vectors(const std::string& name) {
    const std::string path = std::string(OVELLE_VECTORS_DIR) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open vectors " + path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto parsed = json::parse(buffer.str());
    if (!parsed.ok()) throw std::runtime_error("bad vectors " + path + ": " + parsed.message);
    return parsed.value;
}

// Takes two digits at a time: "0aff" gives the bytes 0x0a and 0xff. An empty string gives no
// bytes.
inline std::string from_hex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

}  // namespace testing_support
