#include "server/Token.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace board {
namespace {
std::string hex(const unsigned char* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}
}  // namespace

void Token::randomBytes(void* out, size_t n) {
    auto* p = static_cast<unsigned char*>(out);
    while (n > 0) {
        ssize_t got = getrandom(p, n, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw std::runtime_error("no random bytes to be had");
        p += got;
        n -= static_cast<size_t>(got);
    }
}

std::string Token::generate() {
    unsigned char b[16];
    randomBytes(b, sizeof b);
    return hex(b, sizeof b);
}

std::string Token::sha256Hex(const std::string& data) {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!EVP_Digest(data.data(), data.size(), d, &n, EVP_sha256(), nullptr)) throw std::runtime_error("SHA-256 failed");
    return hex(d, n);
}

std::string Token::hash(const std::string& token) { return sha256Hex(token); }

bool Token::wellFormed(const std::string& token) {
    if (token.size() != 32) return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace board
