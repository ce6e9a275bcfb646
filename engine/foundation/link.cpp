// An intrusive doubly linked list node.
#include "link.h"

namespace {

// Follows one link to the node that has none. Links that form a ring, through this node or
// past it, give the starting node rather than a walk without end.
LinkClass* End_Of_List(LinkClass* start, bool forward) {
    LinkClass* node = start;
    // The marker moves up to the walk after 2 steps, then 4, then 8, so it lands inside a ring
    // that misses the start. With A, B, C, D and D leading back to B, it rests on C, which the
    // fifth step meets again, giving A.
    LinkClass* marker = start;
    unsigned steps = 0;
    unsigned limit = 2;
    for (;;) {
        LinkClass* step = forward ? node->Next : node->Prev;
        if (step == nullptr) return node;
        node = step;
        if (node == start || node == marker) return start;
        if (++steps == limit) {
            marker = node;
            steps = 0;
            limit *= 2;
        }
    }
}

} // namespace

// The copy joins the list right after its source, whose Next changes despite the const.
LinkClass::LinkClass(LinkClass const& node) : Next(nullptr), Prev(nullptr) {
    Add(const_cast<LinkClass&>(node));
}

LinkClass::~LinkClass() {
    Unlink();
}

LinkClass& LinkClass::operator=(LinkClass const& node) {
    // Adding a node to itself would make it its own neighbour.
    if (&node != this) {
        Remove();
        Add(const_cast<LinkClass&>(node));
    }
    return *this;
}

LinkClass& LinkClass::Head_Of_List() {
    return *End_Of_List(this, false);
}

LinkClass& LinkClass::Tail_Of_List() {
    return *End_Of_List(this, true);
}

LinkClass& LinkClass::Add(LinkClass& node) {
#if TV2_EDITION_QM
    Remove();
#endif
    // Without the Remove above, this node must arrive unlinked, or its old neighbours go on
    // pointing to it.
    Next = node.Next;
    Prev = &node;
    if (node.Next != nullptr) node.Next->Prev = this;
    node.Next = this;
    return Head_Of_List();
}

LinkClass& LinkClass::Add_Head(LinkClass& node) {
#if TV2_EDITION_QM
    Remove();
#endif
    LinkClass& head = node.Head_Of_List();
    head.Prev = this;
    Next = &head;
    Prev = nullptr;
    return *this;
}

LinkClass& LinkClass::Add_Tail(LinkClass& node) {
#if TV2_EDITION_QM
    Remove();
#endif
    LinkClass& tail = node.Tail_Of_List();
    tail.Next = this;
    Next = nullptr;
    Prev = &tail;
    return Head_Of_List();
}

void LinkClass::Zap() {
    // The neighbours' links stay as they were, unlike after Unlink.
    Next = nullptr;
    Prev = nullptr;
}

LinkClass* LinkClass::Remove() {
    // Both ends are found while the links still stand. Taking A out of A, B, C walks back from C
    // to B, the new head; a lone node gives null.
    LinkClass* head = &Head_Of_List();
    LinkClass* tail = &Tail_Of_List();
    Unlink();
    if (head != this) return head;
    if (tail == this) return nullptr;
    return &tail->Head_Of_List();
}

void LinkClass::Unlink() {
    if (Prev != nullptr) Prev->Next = Next;
    if (Next != nullptr) Next->Prev = Prev;
    Next = nullptr;
    Prev = nullptr;
}
