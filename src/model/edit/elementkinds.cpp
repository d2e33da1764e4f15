#include "model/edit/elementkinds.h"

#include "model/format/treetext.h"
#include "model/script/scriptkeys.h"

namespace bramblet {

namespace {

QString cutsceneKey(const QString &name)
{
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
      HandoverSlot::Character, 31, 155, 143, 72, nullptr },
    { ElementKind::Script, TreeImage::script, EditorWindow::Script, HandoverSlot::Script, 33, 156,
      141, 74, cutsceneKey },
    { ElementKind::Item, TreeImage::item, EditorWindow::Item, HandoverSlot::Item, 32, 152, 142, 73,
      itemKey },
    { ElementKind::Object, TreeImage::object, EditorWindow::Object, HandoverSlot::Object, 30, 153,
      144, 71, nullptr },
    { ElementKind::Room, TreeImage::room, EditorWindow::Room, HandoverSlot::Room, 29, 154, 145, 70,
      roomKey },
};

} // namespace

const ElementKindInfo &elementKindInfo(ElementKind kind)
{
    return kInfo[int(kind)];
}

int elementImageIndex(ElementKind kind)
{
    return elementKindInfo(kind).imageIndex;
}

std::optional<ElementKind> elementKindOfImage(int imageIndex)
{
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
