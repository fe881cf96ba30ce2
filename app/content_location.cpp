#include "app/content_location.h"

#include <system_error>

namespace app {

std::filesystem::path InstalledContentDir() {
  std::error_code ec;
  // The executable itself, through symbolic links (a link in ~/bin still finds the install).
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) return {};
  const std::filesystem::path content = self.parent_path().parent_path() / "share" / "tornado" / "content";
  return std::filesystem::is_regular_file(content / "project.json", ec) ? content : std::filesystem::path();
}

std::filesystem::path DefaultContentDir(const std::filesystem::path& buildTreeContent) {
  std::filesystem::path installed = InstalledContentDir();
  return installed.empty() ? buildTreeContent : installed;
}

}  // namespace app
