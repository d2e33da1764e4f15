#pragma once

#include "model/data/elementkind.h"
#include "model/edit/handover.h"
#include "model/texts/uitextid.h"

#include <QString>
#include <optional>

namespace bramblet {

// Every editor window a project-tree command can show or bring to front.
enum class EditorWindow { Character, Script, Item, Object, Room };

// Everything that differs between the element kinds only by a value, said
// once. Code that treats the kinds' tables differently dispatches on the
// kind itself (see withTable in lifecycle.cpp).
struct ElementKindInfo
{
    ElementKind kind;
    int imageIndex; // tree image of an element node (TreeImage)
    EditorWindow editor; // the window that edits one
    HandoverSlot handover; // the hand-over string that window reads
    UiText defaultWordText; // "Room", "Object", ... for new names
    UiText kindWordText; // "The Room", ... in the name clash message
    UiText limitText; // the kind's table is full
    UiText newEntryText; // the project tree popup's "new" entry
    // The key under which the element's own script opens in the script
    // editor; nullptr for kinds without one.
    QString (*scriptKey)(const QString &name);
};

const ElementKindInfo &elementKindInfo(ElementKind kind);

int elementImageIndex(ElementKind kind);
// The element kind an image index stands for; none for folders and roots.
std::optional<ElementKind> elementKindOfImage(int imageIndex);
EditorWindow editorOf(ElementKind kind);
HandoverSlot handoverOf(ElementKind kind);

} // namespace bramblet
