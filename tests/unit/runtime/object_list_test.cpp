/*
 * Exercises a list that finds objects by number and keeps them in creation order. Retired objects
 * lose their number but stay in the list until purge() is told that nobody needs them. The last
 * test checks the lookup under many removals and renames.
 */
#include "runtime/object_list.h"

#include <map>

#include <gtest/gtest.h>

namespace {

struct Thing : vqListedObject {
    int value = 0;
};

std::vector<int> values(const vqObjectList<Thing>& things) {
    std::vector<int> result;
    for (const Thing& thing : things.all())
        result.push_back(thing.value);
    return result;
}

TEST(ObjectList, KeepsCreationOrderAndNamesWhatIsMissing) {
    vqObjectList<Thing> things(ERR_BRUSH_NOT_FOUND);
    // Adding 7 again below replaces this object, and the new one goes to the end, so 2 comes
    // before 3.
    things.add({7}).value = 1;
    things.add(object_id_automatic()).value = 2;
    things.add({7}).value = 3;
    EXPECT_EQ(values(things), (std::vector{2, 3}));
    EXPECT_EQ(things.find({0}), nullptr);
    EXPECT_EQ(things.require({9}).error(), ERR_BRUSH_NOT_FOUND);
    // The failed require() also leaves the number for the error message.
    EXPECT_EQ(rt_error_arg(), 9);
}

TEST(ObjectList, ARetiredObjectGivesUpItsNumberAndWaitsForThePurge) {
    vqObjectList<Thing> things(ERR_BRUSH_NOT_FOUND);
    Thing& shown = things.add({1});
    shown.value = 1;
    // The reference stays usable and number 1 becomes free, so the next add() doesn't replace this
    // object.
    things.retire(shown);
    things.add({1}).value = 2;
    things.purge([](const Thing&) { return true; });
    EXPECT_EQ(values(things), (std::vector{1, 2}));
    // The answer matters for retired objects only: the live one stays although the predicate says
    // no.
    things.purge([](const Thing&) { return false; });
    EXPECT_EQ(values(things), (std::vector{2}));
}

TEST(ObjectList, ALockEndsWithItsLastHolder) {
    vqObjectList<Thing> things(ERR_BRUSH_NOT_FOUND);
    Thing& thing = things.add({1});
    vqObjectLock<Thing> holder;
    // The temporary ends here, and the lock must survive it in holder until that is emptied.
    holder = vqObjectLock(things.share(thing));
    EXPECT_EQ(object_check_unlocked(thing), ERR_OBJECT_LOCKED);
    holder = {};
    EXPECT_EQ(object_check_unlocked(thing), VQ_OK);
}

TEST(ObjectList, FindsEachOfManyAfterOthersAreRemovedAndRenamed) {
    vqObjectList<Thing> things(ERR_BRUSH_NOT_FOUND);
    std::map<int32_t, Thing*> kept;
    // Numbers that share their low bits, close neighbours and negative ones crowd the same slots.
    const auto number_of = [](int32_t i) { return i % 3 == 0 ? i * 1024 : i % 3 == 1 ? i : -i; };
    for (int32_t i = 0; i < 3000; ++i)
        kept[number_of(i)] = &things.add({number_of(i)});
    // Even indexes leave, half by removal and half by retiring; the odd ones must stay findable.
    for (int32_t i = 0; i < 3000; i += 2) {
        const int32_t number = number_of(i);
        if (i % 4 == 0) {
            things.remove({number});
        } else {
            things.retire(*kept[number]);
            // Retiring gives the object a new id, under which it can still be found.
            EXPECT_EQ(things.find(kept[number]->id), kept[number]);
        }
        kept.erase(number);
    }
    for (int32_t i = 0; i < 3000; ++i) {
        const int32_t number = number_of(i);
        // Comparing pointers also proves that objects don't move while others come and go.
        EXPECT_EQ(things.find({number}), kept.contains(number) ? kept[number] : nullptr) << number;
    }
    // Drops the retired objects, so that only the 1500 kept ones are counted.
    things.purge([](const Thing&) { return false; });
    EXPECT_EQ(things.size(), kept.size());
}

} // namespace
