// The intrusive list node: heads, tails, removal results and the editions' add rules.
#include "foundation/link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Chain and the removal test cast a LinkClass back to Named without a check, which holds because
// each node linked in these tests is a Named.
struct Named : LinkClass {
    explicit Named(char n) : name(n) {}
    char name;
};

// Goes back to the head first, so any member of a list gives the text of the whole list. The loop
// ends only at a null next link, so it must not be given a ring.
std::string Chain(LinkClass& member) {
    std::string out;
    for (LinkClass* node = &member.Head_Of_List(); node != nullptr; node = node->Get_Next()) {
        out += static_cast<Named*>(node)->name;
    }
    return out;
}

struct Abc {
    Named a{'A'}, b{'B'}, c{'C'};
    Abc() {
        b.Add(a);
        c.Add(b);
    }
};

TEST(LinkClass, SingleNode) {
    Named x('X');
    EXPECT_EQ(&x.Head_Of_List(), &x);
    EXPECT_EQ(&x.Tail_Of_List(), &x);
    EXPECT_EQ(x.Remove(), nullptr);
}

TEST(LinkClass, RemoveAnswersTheHeadOfWhatRemains) {
    struct Case {
        char which;
        char head;
        const char* left;
    };
    const Case cases[] = {{'A', 'B', "BC"}, {'B', 'A', "AC"}, {'C', 'A', "AB"}};
    // Each case builds a new Abc, since the removal changes the list. Taking out A leaves B as the
    // head; taking out B or C leaves A.
    for (const Case& c : cases) {
        Abc list;
        Named* node = c.which == 'A' ? &list.a : c.which == 'B' ? &list.b : &list.c;
        LinkClass* head = node->Remove();
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(static_cast<Named*>(head)->name, c.head) << c.which;
        EXPECT_EQ(Chain(*head), c.left) << c.which;
        EXPECT_EQ(node->Get_Next(), nullptr);
        EXPECT_EQ(node->Get_Prev(), nullptr);
    }
}

TEST(LinkClass, AddPlacesAndAnswersAsSpecified) {
    {
        Named a('A'), b('B'), x('X');
        b.Add(a);
        EXPECT_EQ(&x.Add(a), &a);
        EXPECT_EQ(Chain(a), "AXB");
    }
    {
        Named a('A'), b('B'), x('X');
        b.Add(a);
        EXPECT_EQ(&x.Add_Head(b), &x); // in front of the head, not of the given node
        EXPECT_EQ(Chain(b), "XAB");
    }
    {
        Named a('A'), b('B'), x('X');
        b.Add(a);
        EXPECT_EQ(&x.Add_Tail(a), &a);
        EXPECT_EQ(Chain(a), "ABX");
    }
}

TEST(LinkClass, AddingALinkedNodeDiffersByEdition) {
    Abc first;
    Named p('P'), q('Q');
    q.Add(p);
#if TV2_EDITION_QM
    first.b.Add_Tail(p);
    EXPECT_EQ(Chain(first.a), "AC");
    EXPECT_EQ(Chain(p), "PQB");
#else
    // The base edition adds without unlinking: the old list still points at the node.
    first.b.Add_Tail(p);
    // A and C still name B as their neighbour, while B's own links now belong to the list of P and
    // Q.
    EXPECT_EQ(first.a.Get_Next(), &first.b);
    EXPECT_EQ(first.c.Get_Prev(), &first.b);
    EXPECT_EQ(Chain(p), "PQB");
    for (LinkClass* n :
         {static_cast<LinkClass*>(&first.a), static_cast<LinkClass*>(&first.b),
          static_cast<LinkClass*>(&first.c), static_cast<LinkClass*>(&p), static_cast<LinkClass*>(&q)}) {
        // Destruction unlinks a node through its own links, and those of A and C are stale here.
        // Clearing all five nodes first keeps the destructors from changing neighbours through
        // them.
        n->Zap();
    }
#endif
}

TEST(LinkClass, CopyAndAssignmentLinkAfterTheSource) {
    Named a('A'), b('B');
    b.Add(a);
    Named x(a); // the copy constructor links, it does not copy links
    // The implicit copy of Named also takes over the letter 'A', so it is set afterwards to tell
    // the two nodes apart in the chain.
    x.name = 'X';
    EXPECT_EQ(Chain(a), "AXB");
    Named y('Y');
    y = b;
    y.name = 'Y';
    EXPECT_EQ(Chain(a), "AXBY");
    Named& same = y;
    // Assigning a node to itself must leave its place alone; linking it after itself would break
    // the chain.
    y = same;
    EXPECT_EQ(Chain(a), "AXBY");
}

TEST(LinkClass, DestructionUnlinks) {
    Named a('A'), c('C');
    {
        Named b('B');
        b.Add(a);
        c.Add(b);
        EXPECT_EQ(Chain(a), "ABC");
    }
    EXPECT_EQ(Chain(a), "AC");
    EXPECT_EQ(c.Get_Prev(), &a);
}

TEST(LinkClass, RingsDoNotLoop) {
    Named a('A'), b('B'), c('C');
    // The links are written by hand, each node's Next matched by the Prev of the node it names.
    a.Next = &b, b.Next = &c, c.Next = &a;
    a.Prev = &c, b.Prev = &a, c.Prev = &b;
    EXPECT_EQ(&b.Head_Of_List(), &b);
    EXPECT_EQ(&b.Tail_Of_List(), &b);

    // A ring that the walk enters but that does not pass through its start.
    Named d('D');
    // Walking back from D goes B, A, C, B and so on without meeting D again, so a comparison with
    // the start alone would not end it. The answer expected is D itself.
    d.Prev = &b;
    EXPECT_EQ(&d.Head_Of_List(), &d);
    d.Prev = nullptr;
    for (Named* n : {&a, &b, &c}) n->Zap();
}

TEST(LinkClass, ZapLeavesNeighboursPointingAtTheNode) {
    Named a('A'), b('B'), c('C');
    b.Add(a);
    c.Add(b);
    b.Zap();
    EXPECT_EQ(a.Get_Next(), &b);
    EXPECT_EQ(c.Get_Prev(), &b);
    EXPECT_EQ(b.Get_Next(), nullptr);
    // C, B and A are destroyed in that order, so without this A would still hold the address of a
    // destroyed B when its own turn to unlink comes.
    a.Zap();
    c.Zap();
}

} // namespace
