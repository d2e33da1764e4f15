/*
 * Keeps one row of per-kind values for each element kind and answers lookups from it. A kind finds
 * its row by direct indexing, and a tree image index finds its kind by a linear search. Script,
 * Item and Room rows carry a function that builds the element's script key through ScriptKey;
 * Character and Object rows carry none.
 */
#include "model/edit/elementkinds.h"

#include "model/format/treetext.h"
#include "model/script/scriptkeys.h"

namespace bramblet {

namespace {

QString cutsceneKey(const QString &name)
{
    // A script element opens under its cutscene key.
    return ScriptKey::cutscene(name).toString();
}
QString itemKey(const QString &name)
{
    return ScriptKey::item(name).toString();
}
QString roomKey(const QString &name)
{
    return ScriptKey::room(name).toString();
}

// In ElementKind order.
const ElementKindInfo kInfo[kElementKinds] = {
    { ElementKind::Character, TreeImage::character, EditorWindow::Character,
      HandoverSlot::Character, UiText::Character_31, UiText::Character_155,
      UiText::Maximum300OfCharacterReached, UiText::CreateNewCharacter, nullptr },
    { ElementKind::Script, TreeImage::script, EditorWindow::Script, HandoverSlot::Script,
      UiText::Script, UiText::Script_156, UiText::Maximum5000OfScriptsReached,
      UiText::CreateNewScript, cutsceneKey },
    { ElementKind::Item, TreeImage::item, EditorWindow::Item, HandoverSlot::Item, UiText::Item,
      UiText::Item_152, UiText::Maximum1000OfItemsReached, UiText::CreateNewItem, itemKey },
    { ElementKind::Object, TreeImage::object, EditorWindow::Object, HandoverSlot::Object,
      UiText::Object, UiText::Object_153, UiText::Maximum2000OfObjectsReached,
      UiText::CreateNewObject, nullptr },
    { ElementKind::Room, TreeImage::room, EditorWindow::Room, HandoverSlot::Room, UiText::Room,
      UiText::Room_154, UiText::Maximum1000OfRoomsReached, UiText::CreateNewRoom, roomKey },
};

} // namespace

const ElementKindInfo &elementKindInfo(ElementKind kind)
{
    // The kind's enum value is its row number, so the rows must stay in ElementKind order and the
    // kind must be one of the five.
    return kInfo[int(kind)];
}

int elementImageIndex(ElementKind kind)
{
    return elementKindInfo(kind).imageIndex;
}

std::optional<ElementKind> elementKindOfImage(int imageIndex)
{
    // The first row with a matching image wins; an index that no row uses gives nullopt.
    for (const ElementKindInfo &info : kInfo) {
        if (info.imageIndex == imageIndex)
            return info.kind;
    }
    return std::nullopt;
}

EditorWindow editorOf(ElementKind kind)
{
    return elementKindInfo(kind).editor;
}

HandoverSlot handoverOf(ElementKind kind)
{
    return elementKindInfo(kind).handover;
}

} // namespace bramblet
