#pragma once

namespace bramblet {

// The five kinds of project element. Their numbers are the positions of
// their roots in the project tree (the node's "category").
enum class ElementKind { Character = 0, Script = 1, Item = 2, Object = 3, Room = 4 };
inline constexpr int kElementKinds = 5;

inline constexpr ElementKind kAllElementKinds[kElementKinds] = {
    ElementKind::Character, ElementKind::Script, ElementKind::Item, ElementKind::Object,
    ElementKind::Room
};

} // namespace bramblet
