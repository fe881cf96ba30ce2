#pragma once
// Codecs for fields that hold layer names as strings: a name must be one that project.json
// (or the default layers) defines, else the file fails to load with the unknown name, as an
// object's "layer" key does. Give one to TypeBuilder::Field in place of the string codec:
//   type.Field("excludeLayers", &Collider::excludeLayers_, LayerNamesCodec());

#include <string>
#include <vector>

namespace engine {

class FieldCodecObject;

// A std::string: "Ragdoll".
const FieldCodecObject& LayerNameCodec();
// A std::vector<std::string>: ["Ragdoll", "Prop"].
const FieldCodecObject& LayerNamesCodec();

}  // namespace engine
