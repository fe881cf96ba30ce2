#pragma once
// SHA-256 (FIPS 180-4), so that a secret can be recorded as a fingerprint instead of in the
// clear.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::appsflyer {

std::array<uint8_t, 32> Sha256(std::string_view data);
// The digest as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view data);
// "sha256:" followed by the first 12 hex digits of the digest: enough to tell two keys apart
// in a record, far too little to recover one.
std::string SecretFingerprint(std::string_view secret);

}  // namespace platform::appsflyer
