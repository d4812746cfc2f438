#pragma once
#include <cstddef>
#include <string>

namespace board {

// A player's secret: 128 random bits as 32 hex digits. The server keeps only its SHA-256.
struct Token {
    static std::string generate();
    static std::string hash(const std::string& token);
    static bool wellFormed(const std::string& token);
    static void randomBytes(void* out, size_t n);
    static std::string sha256Hex(const std::string& data);
};

}  // namespace board
