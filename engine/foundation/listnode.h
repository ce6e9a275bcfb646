// An intrusive list held between two sentinel nodes, and its typed forms.
#pragma once

class GenericNode {
public:
    GenericNode() : NextNode(nullptr), PrevNode(nullptr) {}
    // A copy starts out of every list: links belong to the node, not to its value.
    GenericNode(GenericNode const&) : NextNode(nullptr), PrevNode(nullptr) {}
    GenericNode& operator=(GenericNode const&) { return *this; }
    virtual ~GenericNode() { Unlink(); }

    // Links node right after this one, taking it out of any list first.
    void Link(GenericNode* node) {
        node->Unlink();
        node->NextNode = NextNode;
        node->PrevNode = this;
        if (NextNode != nullptr) NextNode->PrevNode = node;
        NextNode = node;
    }

    void Unlink() {
        if (Is_Valid()) {
            PrevNode->NextNode = NextNode;
            NextNode->PrevNode = PrevNode;
            PrevNode = nullptr;
            NextNode = nullptr;
        }
    }

    GenericNode* Next() const { return NextNode; }
    GenericNode* Next_Valid() const {
        return (NextNode != nullptr && NextNode->NextNode != nullptr) ? NextNode : nullptr;
    }
    GenericNode* Prev() const { return PrevNode; }
    GenericNode* Prev_Valid() const {
        return (PrevNode != nullptr && PrevNode->PrevNode != nullptr) ? PrevNode : nullptr;
    }
    bool Is_Valid() const { return NextNode != nullptr && PrevNode != nullptr; }

protected:
    GenericNode* NextNode;
    GenericNode* PrevNode;
};

class GenericList {
public:
    GenericList() { FirstNode.Link(&LastNode); }
    GenericList(GenericList const&) = delete;
    GenericList& operator=(GenericList const&) = delete;
    virtual ~GenericList() {
        while (FirstNode.Next()->Is_Valid()) FirstNode.Next()->Unlink();
    }

    GenericNode* First() const { return FirstNode.Next(); }
    GenericNode* First_Valid() const {
        GenericNode* node = FirstNode.Next();
        return node->Next() != nullptr ? node : nullptr;
    }
    GenericNode* Last() const { return LastNode.Prev(); }
    GenericNode* Last_Valid() const {
        GenericNode* node = LastNode.Prev();
        return node->Prev() != nullptr ? node : nullptr;
    }
    bool Is_Empty() const { return !FirstNode.Next()->Is_Valid(); }

    void Add_Tail(GenericNode* node) { LastNode.Prev()->Link(node); }

protected:
    GenericNode FirstNode;
    GenericNode LastNode;
};

// The typed views hand sentinels back as the same address: they are compared, never used.
template <class T> T Node_Cast(GenericNode* node) {
    if (node == nullptr || !node->Is_Valid()) return reinterpret_cast<T>(node);
    return static_cast<T>(node);
}

template <class T> class Node : public GenericNode {
public:
    T Next() const { return Node_Cast<T>(GenericNode::Next()); }
    T Next_Valid() const { return Node_Cast<T>(GenericNode::Next_Valid()); }
    T Prev() const { return Node_Cast<T>(GenericNode::Prev()); }
    T Prev_Valid() const { return Node_Cast<T>(GenericNode::Prev_Valid()); }
};

template <class T> class List : public GenericList {
public:
    List() {}

    T First() const { return Node_Cast<T>(GenericList::First()); }
    T First_Valid() const { return Node_Cast<T>(GenericList::First_Valid()); }
    T Last() const { return Node_Cast<T>(GenericList::Last()); }
    T Last_Valid() const { return Node_Cast<T>(GenericList::Last_Valid()); }

    void Add_Tail(T node) { GenericList::Add_Tail(node); }

    // Each node unlinks itself as it is destroyed.
    void Delete() {
        while (GenericNode* node = GenericList::First_Valid()) delete node;
    }
};
