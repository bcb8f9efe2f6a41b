/*
 * Drives a document's list of views through the same messages a view would send: attach and detach
 * go through handle, and notifyViews then passes a selector and data to the attached views.
 * Recorder objects stand in for views and log what they are told, so list state and delivery are
 * both checked. The last test changes the list from inside a running broadcast.
 */
#include <gtest/gtest.h>

#include "browser/document.h"
#include "tree_fixture.h"

using namespace FX;
using browsertest::Recorder;

namespace {

void attachTo(FXKDocument& doc, FXObject* view) { doc.handle(view, FXSEL(TK_SEL_ATTACH_VIEW, 0), nullptr); }
long detachFrom(FXKDocument& doc, FXObject* view) {
    return doc.handle(view, FXSEL(TK_SEL_DETACH_VIEW, 0), nullptr);
}

TEST(Document, AttachDetachAndBroadcast) {
    FXKDocument doc;
    EXPECT_EQ(doc.notifyViews(SEL_CHANGED, nullptr), 0);

    Recorder a, b;
    // Attaching twice changes nothing; one detach leaves the view detached.
    EXPECT_EQ(doc.handle(&a, FXSEL(TK_SEL_ATTACH_VIEW, 0), nullptr), 0);
    attachTo(doc, &a);
    attachTo(doc, &b);
    EXPECT_EQ(doc.getNumViews(), 2);
    browsertest::TreeItem item("i");
    EXPECT_EQ(doc.notifyViews(SEL_INSERTED, &item), 0);
    EXPECT_EQ(a.log.size(), 1u);
    EXPECT_EQ(b.log.size(), 1u);

    EXPECT_EQ(detachFrom(doc, &a), 0);
    EXPECT_FALSE(doc.isAttached(&a));
    EXPECT_EQ(detachFrom(doc, &a), 0); // not attached: nothing changes
    doc.notifyViews(SEL_DELETED, &item);
    EXPECT_EQ(a.log.size(), 1u);
    EXPECT_EQ(b.log.size(), 2u);
}

TEST(Document, MadeByName) {
    const FXMetaClass* meta = FXMetaClass::getMetaClassFromName("FXKDocument");
    ASSERT_NE(meta, nullptr);
    FXObject* made = meta->makeInstance();
    FXKDocument* doc = dynamic_cast<FXKDocument*>(made);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->getNumViews(), 0);
    delete made;
}

// A view told first detaches and deletes the other one: the broadcast goes
// on without reaching freed memory. Also a view attached meanwhile is not
// told this broadcast.
TEST(Document, ViewsDetachedDuringABroadcastAreSkipped) {
    FXKDocument doc;
    Recorder* views[2] = {new Recorder, new Recorder};
    Recorder late;
    int told = 0;
    for (int i = 0; i < 2; ++i) {
        // The two callbacks mirror each other, so the test does not depend on which view is told
        // first. Nulling the slot after the delete keeps the final loop from deleting that view a
        // second time.
        views[i]->onMessage = [&, i](FXObject*, FXSelector, void*) {
            ++told;
            Recorder*& other = views[1 - i];
            if (other) {
                detachFrom(doc, other);
                delete other;
                other = nullptr;
            }
            attachTo(doc, &late);
        };
        attachTo(doc, views[i]);
    }
    doc.notifyViews(SEL_CHANGED, nullptr);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(late.log.empty());
    // One of the two views is gone and late has joined: 2 - 1 + 1 = 2.
    EXPECT_EQ(doc.getNumViews(), 2);
    for (Recorder* v : views) {
        if (v)
            detachFrom(doc, v);
        delete v;
    }
}

} // namespace
