/*
 * Checks the element kind table: each row sits at its own kind's index, each kind's tree image
 * maps back to that kind while the folder image maps to no kind, and only scripts, items and rooms
 * can build a script key for an element name.
 */
#include "model/edit/elementkinds.h"

#include "model/format/treetext.h"
#include "model/script/scriptkeys.h"

#include <gtest/gtest.h>

using namespace bramblet;

// The table is indexed by kind: a row out of place would give one kind
// another's image, window or texts.
TEST(ElementKinds, EveryRowBelongsToItsKindAndImagesMapBack)
{
    for (ElementKind kind : kAllElementKinds) {
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(elementKindInfo(kind).kind, kind);
        EXPECT_EQ(elementKindOfImage(elementImageIndex(kind)), kind);
    }
    EXPECT_FALSE(elementKindOfImage(TreeImage::folder));
}

TEST(ElementKinds, OnlyScriptsItemsAndRoomsOpenAScriptOfTheirOwn)
{
    EXPECT_EQ(elementKindInfo(ElementKind::Script).scriptKey("intro"),
              ScriptKey::cutscene("intro").toString());
    EXPECT_EQ(elementKindInfo(ElementKind::Item).scriptKey("key"),
              ScriptKey::item("key").toString());
    EXPECT_EQ(elementKindInfo(ElementKind::Room).scriptKey("hall"),
              ScriptKey::room("hall").toString());
    // A kind without a script of its own has a null scriptKey, not one that returns an empty key,
    // so callers must test it before calling.
    EXPECT_EQ(elementKindInfo(ElementKind::Character).scriptKey, nullptr);
    EXPECT_EQ(elementKindInfo(ElementKind::Object).scriptKey, nullptr);
}
