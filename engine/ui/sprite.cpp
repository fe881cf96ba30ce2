/*
 * Keeps a picture's path and border, and loads the picture into a texture when one is first asked
 * for. Success and failure are both remembered, so later calls return at once without touching the
 * file again.
 */
#include "engine/ui/sprite.h"

#include "engine/content/type_builder.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine::ui {

Sprite::Sprite() = default;
// Defined here, where render::Texture is a complete type, as the unique_ptr needs to delete it.
Sprite::~Sprite() = default;

void Sprite::Describe(TypeBuilder<Sprite>& type) {
  type.Field("file", &Sprite::file_).Field("border", &Sprite::border_);
}

std::shared_ptr<const Sprite> Sprite::FromFile(std::filesystem::path file, glm::vec4 border) {
  auto sprite = std::make_shared<Sprite>();
  sprite->file_ = file.string();
  sprite->border_ = border;
  return sprite;
}

const render::Texture* Sprite::LoadedTexture(const std::filesystem::path& contentRoot, const Object* user) const {
  if (texture_) return texture_.get();
  if (failed_) return nullptr;
  const std::filesystem::path file(file_);
  // An absolute path, or an empty content root, leaves the file path as given.
  const std::filesystem::path path = file.is_absolute() || contentRoot.empty() ? file : contentRoot / file;
  if (file_.empty()) {
    log::Error("[UI] A sprite has no \"file\"; the image shows its plain colour", user);
    failed_ = true;
    return nullptr;
  }
  auto texture = std::make_unique<render::Texture>();
  if (render::Status status = texture->Load(path.string()); !status) {
    log::Error("[UI] Sprite \"" + file_ + "\" cannot be read (" + status.Message() + "); the image shows its plain colour",
               user);
    // Keeps later draws from retrying the file and logging the same error again.
    failed_ = true;
    return nullptr;
  }
  texture_ = std::move(texture);
  return texture_.get();
}

}  // namespace engine::ui
