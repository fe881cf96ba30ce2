#pragma once
// Where tornado finds its content when --content does not say: the installed layout first,
// relative to the executable itself, so an installed game runs from any folder:
//
//   <prefix>/bin/tornado  ->  <prefix>/share/tornado/content
//
// and, when there is none (the executable of a build tree), the source tree's content folder
// the build was configured with.

#include <filesystem>

namespace app {

// The folder beside the running executable that an install gives it; empty when the
// executable's path cannot be read or no such folder exists.
std::filesystem::path InstalledContentDir();

// InstalledContentDir(), else `buildTreeContent`.
std::filesystem::path DefaultContentDir(const std::filesystem::path& buildTreeContent);

}  // namespace app
