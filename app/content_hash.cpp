/*
 * Collects the relative paths of the folder's regular files, sorts them, then feeds each file in
 * turn into one running hash, so neither the listing order nor the folder's own location affects
 * the result.
 */
#include "app/content_hash.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <vector>

namespace app {

namespace {

constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;

void Mix(std::uint64_t& hash, const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // Through unsigned char, because where char is signed a byte such as 0xe9 would widen with its
    // upper 56 bits set and change the hash.
    hash ^= static_cast<unsigned char>(bytes[i]);
    hash *= kPrime;
  }
}

}  // namespace

std::optional<std::string> HashContentFolder(const std::filesystem::path& root, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    error = fmt::format("{} is not a folder", root.string());
    return std::nullopt;
  }
  std::vector<std::string> files;
  // A failed step sets ec and ends the loop just as the last entry does; the check after it tells
  // the two apart.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), root, ec).generic_string());
  }
  if (ec) {
    error = fmt::format("cannot list {}: {}", root.string(), ec.message());
    return std::nullopt;
  }
  std::sort(files.begin(), files.end());

  std::uint64_t hash = kOffsetBasis;
  std::vector<char> buffer(1 << 16);
  for (const std::string& file : files) {
    std::ifstream in(root / file, std::ios::binary);
    const std::uintmax_t size = fs::file_size(root / file, ec);
    if (!in || ec) {
      error = fmt::format("cannot read {}", (root / file).string());
      return std::nullopt;
    }
    Mix(hash, file.data(), file.size() + 1);  // with its terminating NUL
    char sizeBytes[8];
    // Shifts fix the byte order on any host: size 300 gives 0x2c, 0x01 and six zeros.
    for (int i = 0; i < 8; ++i) sizeBytes[i] = static_cast<char>((size >> (8 * i)) & 0xff);
    Mix(hash, sizeBytes, sizeof sizeBytes);
    // The last read usually comes up short and fails the stream, yet gcount still holds its bytes,
    // so they are mixed before the loop tests again.
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      Mix(hash, buffer.data(), static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) {
      error = fmt::format("cannot read {}", (root / file).string());
      return std::nullopt;
    }
  }
  return fmt::format("fnv1a64:{:016x}", hash);
}

}  // namespace app
