/*
 * Turns a seat's token into its SHA-256 hash as lower-case hexadecimal, 64 characters for 32
 * bytes, and compares such hashes.
 */
#include "server/seat_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace Tolvane {

std::string seatHash(std::string_view token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    static constexpr char HEX[] = "0123456789abcdef";
    std::string hash;
    for (unsigned int i = 0; i < length; ++i) {
        hash += HEX[digest[i] >> 4];
        hash += HEX[digest[i] & 0xF];
    }
    return hash;
}

// An empty hash matches nothing, so a free seat fits no token. CRYPTO_memcmp's time does not
// depend on where the bytes differ; it needs equal sizes, checked first.
bool sameHash(std::string_view a, std::string_view b) {
    return !a.empty() && a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace Tolvane
