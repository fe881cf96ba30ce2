#pragma once
// A stable fingerprint of a content folder, so that a recording made with other content can
// say so: FNV-1a (64 bits) over every regular file under the folder, taken in the byte order
// of their relative paths ('/'-separated), each as its path, a NUL, its size (8 bytes, little
// end first) and its bytes. The same files give the same hash on any machine; renaming,
// adding, removing or editing a file changes it. Not a security hash.

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// "fnv1a64:<16 hex digits>"; nothing, with `error` naming the file or folder, when one cannot
// be read.
std::optional<std::string> HashContentFolder(const std::filesystem::path& root, std::string& error);

}  // namespace app
