/*
 * Checks the folder that owns objects by local id: how add picks the id it returns, how an entry
 * is replaced, and that only empty folders can be copied or assigned.
 */
#include "timeline/model/object_folder.h"

#include "timeline/model/object.h"

#include <gtest/gtest.h>

namespace {

ZuvObject* person(int dbid, int lid) {
    return new ZuvObject(lid, ZuvUIdent(dbid, lid, ZUV_PERSON));
}

TEST(ObjectFolderTest, NewIdsFollowTheLargest) {
    ZuvObjectFolder folder;
    // A lid of 0 gets a fresh id one past the largest held: 1, then 2.
    EXPECT_EQ(folder.add(person(3, 0)), 1);
    EXPECT_EQ(folder.add(person(3, 0)), 2);
    EXPECT_TRUE(folder.remove(1));
    // After removing 1 the largest id is still 2, so the next id is 3 and freed ids are not
    // reused.
    EXPECT_EQ(folder.add(person(3, 0)), 3);
    // The stored object's identifier is rewritten to the assigned lid, keeping database 3 and its
    // kind.
    EXPECT_EQ(folder.find(ZuvLocalIdent(3, ZUV_PERSON))->getOId(), ZuvUIdent(3, 3, ZUV_PERSON));
    // Without a database the identifier is not valid either: a new id, kind kept.
    EXPECT_EQ(folder.add(person(0, 9)), 4);
    EXPECT_EQ(folder.find(ZuvLocalIdent(4, 0))->getOId(), ZuvUIdent(0, 4, ZUV_PERSON));
    // A valid identifier keeps its own lid, here 20.
    EXPECT_EQ(folder.add(person(3, 20)), 20);
    EXPECT_EQ(folder.find(ZuvLocalIdent(5, ZUV_PERSON)), nullptr);
    EXPECT_TRUE(folder.remove(5));
    EXPECT_EQ(folder.getObjects().size(), 4u);
}

TEST(ObjectFolderTest, ADisplacedObjectIsDeletedButNotTheSameOne) {
    ZuvObjectFolder folder;
    ZuvObject* first = person(1, 4);
    folder.add(first);
    // Adding the same pointer again leaves it in place.
    folder.add(first);
    EXPECT_EQ(folder.find(ZuvLocalIdent(4, ZUV_PERSON)), first);
    ZuvObject* second = person(1, 4);
    // A different object with lid 4 takes the place of first.
    folder.add(second);
    EXPECT_EQ(folder.find(ZuvLocalIdent(4, ZUV_PERSON)), second);
    EXPECT_EQ(folder.getObjects().size(), 1u);
}

TEST(ObjectFolderTest, OnlyEmptyFoldersAreCopied) {
    // The arguments after the name are the kind and two extras, here 26 and 27.
    ZuvObjectFolder empty("person", ZUV_PRSFOLDER, 26, 27);
    ZuvObjectFolder copy(empty);
    EXPECT_EQ(copy.getDefinition().getKindCode(), ZUV_PRSFOLDER);
    ZuvObjectFolder full;
    full.add(person(1, 1));
    EXPECT_THROW(ZuvObjectFolder{full}, int);
    EXPECT_THROW(copy = full, int);
    // Assignment throws when either side holds objects, and full keeps its one object.
    EXPECT_THROW(full = empty, int);
    EXPECT_EQ(full.getObjects().size(), 1u);
    copy = empty;
    EXPECT_EQ(copy.getDefinition().getExtra2(), 27);

    // A default definition has kind 0 and both extras at -1.
    const ZuvFolderDefinition definition;
    EXPECT_EQ(definition.getKindCode(), 0);
    EXPECT_EQ(definition.getExtra1(), -1);
    EXPECT_EQ(definition.getExtra2(), -1);
}

}  // namespace
